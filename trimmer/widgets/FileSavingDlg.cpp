#include "trimmer/widgets/FileSavingDlg.h"

#include "framework/window/DialogTemplate.h"

namespace trimmer {

CFileSavingDlg::CFileSavingDlg(CWnd* parent) : CDialogEx(IDD, parent), m_parent(parent)
{
    RegisterTemplate();
}

CFileSavingDlg::~CFileSavingDlg()
{
    DestroyWindow();
}

void CFileSavingDlg::RegisterTemplate()
{
    if (CDialogTemplate::Find(IDD)) {
        return;
    }
    // 197 x 56 dialog units: the notice and two hidden buttons.
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    dialogTemplate.widthDlu = 197;
    dialogTemplate.heightDlu = 56;
    const auto control = [](const char* className, const char* text, UINT id, DWORD style, RECT rect) {
        DialogControlTemplate item;
        item.className = className;
        item.text = text;
        item.id = id;
        item.style = style;
        item.rectDlu = rect;
        return item;
    };
    dialogTemplate.controls.push_back(
        control("Static", TEXT, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_CENTER, RECT{20, 20, 177, 32}));
    dialogTemplate.controls.push_back(control("Button", "确定", IDOK, WS_CHILD, RECT{40, 36, 90, 50}));
    dialogTemplate.controls.push_back(control("Button", "取消", IDCANCEL, WS_CHILD, RECT{107, 36, 157, 50}));
    CDialogTemplate::Register(IDD, dialogTemplate);
}

BOOL CFileSavingDlg::Create()
{
    return CDialogEx::Create(IDD, m_parent);
}

BOOL CFileSavingDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ShowWindow(SW_SHOW);
    CenterWindow();
    return TRUE;
}

} // namespace trimmer
