#pragma once

#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/WNDCloseButton.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// "关于铭学", the about box of the settings menu: the logo, the version, the
// maker's line and the feedback contact, whose button copies it to the
// clipboard. 确定, the close cross and Esc end it; it is dragged by its
// caption strip.
class CAboutDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 137;
    static constexpr const char* CAPTION = "关于铭学";
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 289;
    // The contact button's click.
    static constexpr UINT WM_COPY_GROUP_NUMBER = WM_USER + 1;

    // The maker's line and the contact come from the endpoint settings.
    explicit CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;

    // Where the box stands on a screen of the given size.
    static CPoint Placement(CSize screen, int captionHeight);

    // Copies the contact to the clipboard and says so in a message box.
    LRESULT OnCopyGroupNumber();

    CCommonButton* GetContactButton() const { return m_pContactButton.get(); }
    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CWNDCloseButton& GetCloseButton() { return m_btnClose; }
    const std::string& Contact() const { return m_contact; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    std::string BuildFaceMarkup() const;
    void CreateButtons();

    std::string m_makerName;
    std::string m_contact;
    CWNDCloseButton m_btnClose;
    std::unique_ptr<CCommonButton> m_pContactButton;
    std::unique_ptr<CCommonButton> m_pOKButton;
    std::unique_ptr<CMarkupStatic> m_pFace;
};
