#include "framework/window/Static.h"

#include "framework/window/WindowWidget.h"

LRESULT CStatic::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // A static that notifies its parent also reports double clicks.
        if (CWindowWidget* widget = Widget(); widget != nullptr && (GetStyle() & SS_NOTIFY)) {
            widget->SetWantsDoubleClicks(true);
        }
        return CWnd::ClassWindowProc(message, wParam, lParam);
    case WM_NCHITTEST:
        if (!(GetStyle() & SS_NOTIFY)) {
            return HTTRANSPARENT;
        }
        break;
    case WM_LBUTTONUP:
        if ((GetStyle() & SS_NOTIFY) && GetParent() != nullptr) {
            GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), STN_CLICKED),
                                     reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if ((GetStyle() & SS_NOTIFY) && GetParent() != nullptr) {
            GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), STN_DBLCLK),
                                     reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = CWnd::ClassWindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(GetFont());
        if (CWnd* parent = GetParent()) {
            const auto* brush = reinterpret_cast<const CBrush*>(parent->SendMessage(
                WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd)));
            dc.FillRect(client, brush);
        }
        const std::string text = GetWindowText();
        if (!text.empty()) {
            const DWORD style = GetStyle();
            const unsigned align = (style & 0x3) == SS_CENTER ? DT_CENTER : ((style & 0x3) == 2 ? DT_RIGHT : DT_LEFT);
            dc.DrawText(text, &client, align | DT_WORDBREAK | DT_NOPREFIX);
        }
        return 0;
    }
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
