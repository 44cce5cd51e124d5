#include "glimpse/outputs/DisplayerWnd.h"

#include "glimpse/outputs/Displayer.h"

BOOL CDisplayerWnd::PreTranslateMessage(MSG* msg)
{
    m_displayer.RelayToolTip(*msg);
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CDisplayerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        m_displayer.Paint(dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        m_displayer.Layout();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        m_displayer.OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_SIZING:
        m_displayer.OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            m_displayer.OnCommand(LOWORD(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_DRAWITEM:
        if (lParam != 0) {
            m_displayer.DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_DISPLAYER_REPAINT:
        Invalidate(FALSE);
        return 0;
    case WM_DISPLAYER_PLACE:
        m_displayer.Place();
        return 0;
    case WM_CLOSE:
        // Closing the preview only minimises it.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        m_displayer.OnKey();
        return 0;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) {
            m_displayer.OnMouse(message, wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
