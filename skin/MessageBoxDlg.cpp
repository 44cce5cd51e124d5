#include "skin/MessageBoxDlg.h"

#include "skin/MessageBoxLayout.h"
#include "skin/ProgramFolder.h"

#include "framework/window/BorderlessTemplate.h"
#include "framework/window/MessageBox.h"
#include "markup/MessageBoxMarkup.h"

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
using EButtonPlace = CMessageBoxLayout::EButtonPlace;

} // namespace

CMessageBoxDlg::CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                               std::string cancelText, CWnd* parent)
    : CDialogEx(IDD, parent), m_strCaption(std::move(caption)), m_strText(std::move(text)), m_nButtonLayout(layout),
      m_nIconType(icon), m_strOKText(std::move(okText)), m_strCancelText(std::move(cancelText))
{
    RegisterTemplate();
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    DestroyWindow();
}

void CMessageBoxDlg::RegisterTemplate()
{
    // 396 x 208 pixels.
    CBorderlessTemplate{.sizeDlu = {264, 128}, .style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS}.RegisterOnce(
        IDD);
}

std::string CMessageBoxDlg::PictureName(int icon)
{
    return CMessageBoxLayout::PictureName(icon);
}

INT_PTR CMessageBoxDlg::DoModal()
{
    const MessageBoxQuestion question{m_strCaption, m_strText,   m_nButtonLayout,
                                      m_nIconType,  m_strOKText, m_strCancelText};
    if (const std::optional<int> answer = AskMessageBoxAnswerer(question)) {
        return *answer;
    }
    return CDialogEx::DoModal();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The caption is drawn in the box's own strip; as the window's title it
    // names the box to the desktop (task switchers, tests).
    SetWindowText(m_strCaption);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BuildLayout();
    return TRUE;
}

void CMessageBoxDlg::PlaceBox(CRect& client)
{
    client = CMessageBoxLayout::PlaceBox(*this, m_nWidth, m_nHeight, CSize(MIN_WIDTH, MIN_HEIGHT));
}

void CMessageBoxDlg::BuildLayout()
{
    CRect client;
    PlaceBox(client);
    const int w = m_nWidth;
    const int h = m_nHeight;

    const markup::MessageBoxFace face{g_ExeDir, w, h, m_strCaption, m_strText, PictureName(m_nIconType)};
    m_pContent = std::make_unique<CMarkupStatic>();
    if (m_pContent->Create("", WS_CHILD | WS_VISIBLE, client, this, CONTROL_ID)) {
        m_pContent->SetMarkupText(markup::BuildMessageBoxFaceMarkup(face));
    }

    CreateButtons();

    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(w - 35, 10, w - 35 + 28, 10 + 20), this,
                          CONTROL_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
}

void CMessageBoxDlg::CreateButtons()
{
    const auto left = [this](EButtonPlace place) {
        return CMessageBoxLayout::ButtonRect(m_nWidth, m_nHeight, place).left;
    };
    const std::string okCaption = CMessageBoxLayout::OkCaption(m_strOKText, m_nButtonLayout);
    if (m_nButtonLayout == LAYOUT_OK) {
        m_pOKButton = CreateButton(left(EButtonPlace::Right), okCaption, "win_sav_btn2.png", "win_sav_btn1.png",
                                   WM_MSGBOX_OK, RGB(255, 255, 255), false);
        return;
    }
    if (m_nButtonLayout == LAYOUT_OK_CANCEL) {
        m_pOKButton = CreateButton(left(EButtonPlace::Left), okCaption, "win_sav_btn2.png", "win_sav_btn1.png",
                                   WM_MSGBOX_OK, RGB(255, 255, 255), true);
        m_pCancelButton =
            CreateButton(left(EButtonPlace::Right), CMessageBoxLayout::CancelCaption(m_strCancelText),
                         "win_canel_btn1.png", "win_canel_btn1.png", WM_MSGBOX_CANCEL, RGB(0x64, 0x64, 0x64), true);
    }
}

std::unique_ptr<CCommonButton> CMessageBoxDlg::CreateButton(int left, const std::string& caption,
                                                            const std::string& image, const std::string& hoverImage,
                                                            UINT message, COLORREF textColour, bool styled)
{
    auto button = std::make_unique<CCommonButton>();
    const int top = m_nHeight - CMessageBoxLayout::BUTTON_TOP_FROM_BOTTOM;
    const CRect place(left, top, left + CMessageBoxLayout::BUTTON_WIDTH, top + CMessageBoxLayout::BUTTON_HEIGHT);
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, CONTROL_ID)) {
        return nullptr;
    }
    button->SetText(caption);
    if (styled) {
        button->SetTextStyle(textColour, 12, "Microsoft YaHei");
    }
    button->SetImages(image, hoverImage, image);
    button->m_notifyMessage = message;
    button->m_notifyWParam = 0;
    button->m_notifyLParam = 0;
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
    return button;
}

LRESULT CMessageBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MSGBOX_OK:
        EndDialog(IDOK);
        return 0;
    case WM_MSGBOX_CANCEL:
        EndDialog(IDCANCEL);
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(lParam);
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

LRESULT CMessageBoxDlg::OnNcHitTest(LPARAM lParam)
{
    if (CMessageBoxLayout::InCaptionStrip(*this, lParam, m_nWidth)) {
        return HTCAPTION;
    }
    return Default();
}
