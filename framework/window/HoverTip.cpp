#include "framework/window/HoverTip.h"

CHoverTip::~CHoverTip()
{
    DestroyWindow();
}

BOOL CHoverTip::CreateTip()
{
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "", WS_POPUP,
                  CRect(0, 0, 1, 1), nullptr, 0)) {
        return FALSE;
    }
    // The observer goes with the window, which goes before this object.
    AddInputObserver(m_hWnd, [this](EInputNotice) {
        if (IsWindowVisible()) {
            PostMessage(WM_HIDE_AFTER_INPUT);
        }
    });
    return TRUE;
}

void CHoverTip::ShowAt(const CRect& screenRect)
{
    SetWindowPos(HWND_TOPMOST, screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate(FALSE);
    SetTimer(POLL_TIMER, POLL_MS);
}

void CHoverTip::Hide()
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    KillTimer(POLL_TIMER);
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
    }
}

void CHoverTip::HideIfCursorOutside()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible()) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!m_hoverRect.PtInRect(cursor)) {
        Hide();
    }
}

void CHoverTip::OnPaint()
{
    CPaintDC dc(this);
}

LRESULT CHoverTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == POLL_TIMER) {
            HideIfCursorOutside();
            return 0;
        }
        break;
    case WM_HIDE_AFTER_INPUT:
        Hide();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
