#include "skin/MessageBoxDlg.h"

#include "skin/ProgramFolder.h"

namespace {

// 396 x 208 pixels.
const SMessageBoxLook RECORDER_BOX{
    .templateId = CMessageBoxDlg::IDD,
    .templateDlu = CSize(264, 128),
    .templateStyle = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS,
    .minimum = CSize(CMessageBoxDlg::MIN_WIDTH, CMessageBoxDlg::MIN_HEIGHT),
    .okMessage = CMessageBoxDlg::WM_MSGBOX_OK,
    .cancelMessage = CMessageBoxDlg::WM_MSGBOX_CANCEL,
};

} // namespace

CMessageBoxDlg::CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                               std::string cancelText, CWnd* parent)
    : CMessageBoxFrame(RECORDER_BOX, std::move(caption), std::move(text), layout, icon, std::move(okText),
                       std::move(cancelText), parent)
{
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    DestroyWindow();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The caption is drawn in the box's own strip; as the window's title it
    // names the box to the desktop (task switchers, tests).
    SetWindowText(Caption());
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pContent = std::make_unique<CMarkupStatic>();
    BuildLayout(*m_pContent, g_ExeDir);

    const int w = m_nWidth;
    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(w - 35, 10, w - 35 + 28, 10 + 20), this,
                          CONTROL_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void CMessageBoxDlg::CreateButton(const CRect& place, const std::string& caption, bool ok)
{
    auto button = std::make_unique<CCommonButton>();
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, CONTROL_ID)) {
        return;
    }
    button->SetText(caption);
    // A lone OK button keeps the push button's own caption style.
    if (!ok) {
        button->SetTextStyle(RGB(0x64, 0x64, 0x64), 12, "Microsoft YaHei");
        button->SetImages("win_canel_btn1.png", "win_canel_btn1.png", "win_canel_btn1.png");
    } else {
        if (Layout() == LAYOUT_OK_CANCEL) {
            button->SetTextStyle(RGB(255, 255, 255), 12, "Microsoft YaHei");
        }
        button->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "win_sav_btn2.png");
    }
    button->m_notifyMessage = ok ? WM_MSGBOX_OK : WM_MSGBOX_CANCEL;
    button->m_notifyWParam = 0;
    button->m_notifyLParam = 0;
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
    (ok ? m_pOKButton : m_pCancelButton) = std::move(button);
}
