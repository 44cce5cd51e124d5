#include "tools/skindemo/RenameEditWindow.h"

#include "skin/SkinMessages.h"

#include "framework/window/GuiApplication.h"

#include <cstdio>

namespace {

constexpr UINT EDIT_ID = 100;

} // namespace

CRenameEditWindow::~CRenameEditWindow()
{
    DestroyWindow();
}

BOOL CRenameEditWindow::Create()
{
    if (!CreateEx(0, CAPTION, WS_POPUP | WS_VISIBLE, CRect(200, 200, 520, 264), nullptr, 0) ||
        !m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 300, 44), this, EDIT_ID)) {
        return FALSE;
    }
    SetForegroundWindow();
    m_edit.SetFocus();
    return TRUE;
}

LRESULT CRenameEditWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENAME_ENTER) {
        std::printf("%s\n", m_edit.GetWindowText().c_str());
        std::fflush(stdout);
        PostQuitMessage(0);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
