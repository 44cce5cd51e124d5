#include "trimmer/widgets/MessageBoxDlg.h"

#include "framework/system/FileOperation.h"

namespace trimmer {

namespace {

const SMessageBoxLook EDITOR_BOX{
    .templateId = CMessageBoxDlg::IDD,
    .templateDlu = CSize(224, 131),
    .templateStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT,
    .minimum = CSize(CMessageBoxDlg::MIN_WIDTH, CMessageBoxDlg::MIN_HEIGHT),
    .okMessage = CMessageBoxDlg::WM_BOX_OK,
    .cancelMessage = CMessageBoxDlg::WM_BOX_CANCEL,
};

} // namespace

CMessageBoxDlg::CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                               std::string cancelText, CWnd* parent)
    : CMessageBoxFrame(EDITOR_BOX, std::move(caption), std::move(text), layout, icon, std::move(okText),
                       std::move(cancelText), parent),
      m_exeFolder(CFileOperation().GetExeFolder())
{
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    DestroyWindow();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, BOX_WIDTH, BOX_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    m_pContent = std::make_unique<CMarkupStatic>();
    m_pContent->SetExeFolder(m_exeFolder);
    BuildLayout(*m_pContent, m_pContent->GetExeFolder());
    return TRUE;
}

void CMessageBoxDlg::CreateButton(const CRect& place, const std::string& caption, bool ok)
{
    auto button = std::make_unique<CCommonButton>();
    button->SetExeFolder(m_exeFolder);
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, CONTROL_ID)) {
        return;
    }
    button->SetTextStyle(RGB(0, 0, 0), 12, "Microsoft YaHei");
    button->SetImages("btn_publish.png", "btn_publish_h.png", "btn_publish.png");
    button->SetText(caption);
    button->m_message = ok ? WM_BOX_OK : WM_BOX_CANCEL;
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
    (ok ? m_pOKButton : m_pCancelButton) = std::move(button);
}

} // namespace trimmer
