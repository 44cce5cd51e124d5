#include "skin/DialogCloseBtn.h"

#include "skin/SkinImageSource.h"

CDialogCloseBtn::~CDialogCloseBtn()
{
    DestroyWindow();
}

void CDialogCloseBtn::UpdateMarkup(bool hovered)
{
    if (!hovered && GetSafeHwnd() != nullptr) {
        ShowWindow(SW_HIDE);
    }
    SetMarkupText("<StackPanel><Image Source='" + SkinImageSource(hovered ? "shut_ico2.png" : "shut_ico1.png") +
                  "' Width='16' Height='16'/></StackPanel>");
    if (GetSafeHwnd() != nullptr) {
        UpdateWindow();
    }
}

LRESULT CDialogCloseBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEHOVER:
        UpdateMarkup(true);
        return Default();
    case WM_MOUSELEAVE:
        UpdateMarkup(false);
        ShowWindow(SW_SHOWNORMAL);
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return CMarkupButton::WindowProc(message, wParam, lParam);
    }
}
