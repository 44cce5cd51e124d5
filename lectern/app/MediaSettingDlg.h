#pragma once

#include "lectern/app/CaptureDeviceNames.h"
#include "skin/CommonButton.h"
#include "skin/DialogCloseBtn.h"
#include "skin/ImageEx.h"
#include "skin/MarkupStatic.h"
#include "skin/SkinComboBox.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/Brush.h"
#include "framework/gfx/DC.h"
#include "framework/window/Dialog.h"
#include "framework/window/Edit.h"

#include <memory>
#include <string>

// "系统设置": the teacher picks the camera, the microphone and the folder new
// courses are saved in. The device lists are filled from the capture
// devices and, as long as one of them is empty, filled again every ten
// seconds; WM_REFRESH_DEVICES fills them at once. Every refill selects again
// the names the dialog was opened with. "保存" (or Enter) writes the folder
// into g_SavePath and leaves the chosen names in m_strVideoDev and
// m_strAudioDev for the caller, ending with IDOK; Esc, the close cross and
// "取消" end with IDCANCEL and change nothing. The caption is never drawn
// (the face shows it) but lets the desktop find the window.
class CMediaSettingDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 132;
    static constexpr const char* CAPTION = "系统设置";
    static constexpr int WIDTH = 478;
    static constexpr int HEIGHT = 285;
    static constexpr UINT IDC_VIDEO = 1006;
    static constexpr UINT IDC_AUDIO = 1007;
    static constexpr UINT IDC_PATH = 1015;
    static constexpr UINT TIMER_DEVICE_RETRY = 1028;
    static constexpr UINT RETRY_MS = 10000;
    // The buttons' messages.
    static constexpr UINT WM_CANCEL_BTN = WM_USER + 1;
    static constexpr UINT WM_SAVE_BTN = WM_USER + 2;
    static constexpr UINT WM_BROWSE_BTN = WM_USER + 3;
    static constexpr const char* BROWSE_TITLE = "请选择文件夹";

    // Without a lister the system's devices are listed.
    explicit CMediaSettingDlg(CWnd* parent = nullptr, CaptureDeviceLister lister = {});
    ~CMediaSettingDlg() override;

    BOOL OnInitDialog() override;
    // Enter saves.
    void OnOK() override { OnSaveBtnClick(); }

    // Where the dialog stands on a screen of the given size.
    static CPoint Placement(CSize screen);
    // The save folder as it is stored: with a trailing "/" (added only when
    // missing); an empty folder keeps the previous one.
    static std::string NormaliseSavePath(const std::string& chosen, const std::string& previous);

    void RefreshComboData();
    LRESULT OnSaveBtnClick();
    LRESULT OnBrowseBtnClick();

    // The names stored on entry (the caller sets them before DoModal), the
    // chosen ones after "保存".
    std::string m_strVideoDev;
    std::string m_strAudioDev;
    std::string m_strSavePath;

    CSkinComboBox m_cbVideo;
    CSkinComboBox m_cbAudio;
    CEdit m_editPath;
    CCommonButton m_btnSave;
    CCommonButton m_btnCancel;
    CCommonButton m_btnBrowse;
    CDialogCloseBtn m_btnClose;
    bool IsRetryTimerRunning() const { return m_retryRunning; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void CreateFace(const CRect& client);
    void CreateCombos(const CRect& client);
    void CreateButton(CCommonButton& button, const CRect& rect, const std::string& caption, COLORREF colour,
                      const std::string& normal, const std::string& hover, UINT message);
    void SelectStored(CSkinComboBox& combo, const std::string& stored);
    void OnPaint();
    const CBrush* OnCtlColor(CDC* dc, HWND control);

    CaptureDeviceLister m_lister;
    CDC m_memDC;
    CBitmap m_memBitmap;
    std::unique_ptr<CMarkupStatic> m_pBackground;
    std::unique_ptr<CMarkupStatic> m_pTitle;
    CBrush m_brWhite{RGB(255, 255, 255)};
    CImageEx m_inputBoxImage;
    bool m_retryRunning = false;
};
