#include "glimpse/outputs/DisplayerWnd.h"

#include "glimpse/outputs/Displayer.h"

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
