#include "trimmer/widgets/MessageBoxDlg.h"

#include "skin/MessageBoxLayout.h"

#include "framework/system/FileOperation.h"
#include "framework/window/BorderlessTemplate.h"
#include "framework/window/MessageBox.h"
#include "markup/MessageBoxMarkup.h"

namespace trimmer {

namespace {
constexpr UINT CONTROL_ID = 0xFFFF;
using EButtonPlace = CMessageBoxLayout::EButtonPlace;
} // namespace

CMessageBoxDlg::CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                               std::string cancelText, CWnd* parent)
    : CDialogEx(IDD, parent), m_caption(std::move(caption)), m_text(std::move(text)), m_layout(layout), m_icon(icon),
      m_okText(std::move(okText)), m_cancelText(std::move(cancelText)), m_exeFolder(CFileOperation().GetExeFolder())
{
    RegisterTemplate();
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    DestroyWindow();
}

void CMessageBoxDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizeDlu = {224, 131}, .style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT}.RegisterOnce(
        IDD);
}

std::string CMessageBoxDlg::PictureName(int icon)
{
    return CMessageBoxLayout::PictureName(icon);
}

INT_PTR CMessageBoxDlg::DoModal()
{
    const MessageBoxQuestion question{m_caption, m_text, m_layout, m_icon, m_okText, m_cancelText};
    if (const std::optional<int> answer = AskMessageBoxAnswerer(question)) {
        return *answer;
    }
    return CDialogEx::DoModal();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, BOX_WIDTH, BOX_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    BuildLayout();
    return TRUE;
}

void CMessageBoxDlg::BuildLayout()
{
    const CRect client = CMessageBoxLayout::PlaceBox(*this, m_nWidth, m_nHeight, CSize(MIN_WIDTH, MIN_HEIGHT));
    const int w = m_nWidth;
    const int h = m_nHeight;

    // Without SS_NOTIFY the face lets presses through to the box, whose
    // caption strip drags it.
    m_pContent = std::make_unique<CMarkupStatic>();
    m_pContent->SetExeFolder(m_exeFolder);
    if (m_pContent->Create("", WS_CHILD | WS_VISIBLE, client, this, CONTROL_ID)) {
        const markup::MessageBoxFace face{m_pContent->GetExeFolder(), w, h, m_caption, m_text, PictureName(m_icon)};
        m_pContent->SetMarkupText(markup::BuildMessageBoxFaceMarkup(face));
    }

    const auto left = [w, h](EButtonPlace place) { return CMessageBoxLayout::ButtonRect(w, h, place).left; };
    const std::string okCaption = CMessageBoxLayout::OkCaption(m_okText, m_layout);
    if (m_layout == LAYOUT_OK) {
        m_pOKButton = CreateButton(left(EButtonPlace::Right), okCaption, WM_BOX_OK);
    } else if (m_layout == LAYOUT_YES_NO) {
        m_pOKButton = CreateButton(left(EButtonPlace::Left), okCaption, WM_BOX_OK);
        m_pCancelButton =
            CreateButton(left(EButtonPlace::Right), CMessageBoxLayout::CancelCaption(m_cancelText), WM_BOX_CANCEL);
    }
}

std::unique_ptr<CCommonButton> CMessageBoxDlg::CreateButton(int left, const std::string& caption, UINT message)
{
    auto button = std::make_unique<CCommonButton>();
    button->SetExeFolder(m_exeFolder);
    const int top = m_nHeight - BUTTON_TOP_FROM_BOTTOM;
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                        CRect(left, top, left + BUTTON_WIDTH, top + BUTTON_HEIGHT), this, CONTROL_ID)) {
        return nullptr;
    }
    button->SetTextStyle(RGB(0, 0, 0), 12, "Microsoft YaHei");
    button->SetImages("btn_publish.png", "btn_publish_h.png", "btn_publish.png");
    button->SetText(caption);
    button->m_message = message;
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
    return button;
}

LRESULT CMessageBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_BOX_OK:
        EndDialog(IDOK);
        return 0;
    case WM_BOX_CANCEL:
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

} // namespace trimmer
