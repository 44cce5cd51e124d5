#pragma once

#include "publishing/SavedLogins.h"
#include "skin/CommonButton.h"
#include "skin/DialogCloseBtn.h"
#include "skin/EditEx.h"
#include "skin/MarkupStatic.h"
#include "skin/SkinComboBox.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/window/Dialog.h"

#include <memory>
#include <string>

class CLecternDlg;

// "登录到铭学": the teacher logs in to the cloud service. The user-name combo
// offers the names that logged in on this computer before; the main window
// performs the login (CLecternDlg::DoLogin) with the MD5 digest of the typed
// password. After a successful login the dialog saves the login
// (CSavedLogins), gives the main window the user name and ends with IDOK; a
// refused login shows "登录失败" and keeps it open. 取消, Esc and the close
// cross end it with IDCANCEL and write nothing. The focus starts in the
// user-name field and Tab moves it to the password. It is dragged by its
// 40-pixel caption strip.
class CLoginDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 145;
    static constexpr const char* CAPTION = "登录到铭学";
    static constexpr int WIDTH = 478;
    static constexpr int HEIGHT = 270;
    static constexpr UINT IDC_USER = 1020;
    static constexpr UINT IDC_PASSWORD = 1015;
    static constexpr UINT WM_LOGIN_BTN = WM_USER + 1;
    static constexpr UINT WM_CANCEL_BTN = WM_USER + 2;
    static constexpr UINT WM_FORGET_BTN = WM_USER + 3;
    static constexpr UINT WM_REGISTER_BTN = WM_USER + 4;
    static constexpr COLORREF FRAME_COLOUR = 0x37312A;
    static constexpr COLORREF BACK_COPY_COLOUR = 0xF9F1EA;

    // The saved logins of this machine in the main window's User folder.
    explicit CLoginDlg(CLecternDlg& mainDlg);
    CLoginDlg(CLecternDlg& mainDlg, CSavedLogins savedLogins);
    ~CLoginDlg() override;

    BOOL OnInitDialog() override;
    // Enter logs in, as 登录 does.
    void OnOK() override { OnOKBtnClick(); }

    // Where the dialog stands on a screen of the given size.
    static CPoint Placement(CSize screen);

    // Fills the user-name list with the saved names.
    void RefreshComboUsername();
    // 登录: 0 after a successful login (the dialog ends), -1 otherwise.
    LRESULT OnOKBtnClick();

    CSkinComboBox& GetUserCombo() { return m_comboUser; }
    CEditEx& GetPasswordEdit() { return m_editPassword; }
    CCommonButton& GetLoginButton() { return m_btnLogin; }
    CCommonButton& GetCancelButton() { return m_btnCancel; }
    CCommonButton& GetForgetButton() { return m_btnForget; }
    CCommonButton& GetRegisterButton() { return m_btnRegister; }
    CDialogCloseBtn& GetCloseButton() { return m_btnClose; }
    const CSavedLogins& SavedLogins() const { return m_savedLogins; }
    // The typed password as the dialog holds it (empty once it was hashed).
    const std::string& HeldPassword() const { return m_strPassword; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void CreateStatics();
    void CreateButtons();
    void CreateInputs();
    void SetUpCombo();
    void SetInputFont();
    void OnPaint();
    void OpenPage(const std::string& address, const char* what);
    void ShowError(const std::string& text);
    void ForgetPassword();

    CLecternDlg& m_mainDlg;
    CSavedLogins m_savedLogins;
    CDC m_backDC;
    CBitmap m_backBitmap;
    bool m_bBackCopy = false;
    std::string m_strUserName;
    std::string m_strPassword;
    std::unique_ptr<CMarkupStatic> m_pTitle;
    std::unique_ptr<CMarkupStatic> m_pUserLabel;
    std::unique_ptr<CMarkupStatic> m_pPasswordLabel;
    std::unique_ptr<CMarkupStatic> m_pPasswordFrame;
    std::unique_ptr<CMarkupStatic> m_pForgetLabel;
    std::unique_ptr<CMarkupStatic> m_pRegisterLabel;
    CCommonButton m_btnRegister;
    CCommonButton m_btnForget;
    CSkinComboBox m_comboUser;
    CEditEx m_editPassword;
    int m_nWidth = WIDTH;
    int m_nHeight = HEIGHT;
    CDialogCloseBtn m_btnClose;
    CCommonButton m_btnLogin;
    CCommonButton m_btnCancel;
    CFont m_inputFont;
};
