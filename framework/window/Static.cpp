#include "framework/window/Static.h"

#include "framework/window/WindowWidget.h"

#include <utility>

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
    case STM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP) {
            return 0;
        }
        auto* bitmap = reinterpret_cast<CBitmap*>(lParam);
        CBitmap* previous = std::exchange(m_bitmapSet, bitmap);
        m_bitmap = bitmap == nullptr ? CBitmap() : *bitmap;
        Invalidate();
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmapSet) : 0;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}

void CStatic::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(GetFont());
    if (CWnd* parent = GetParent()) {
        const auto* brush = reinterpret_cast<const CBrush*>(
            parent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd)));
        dc.FillRect(client, brush);
    }
    const DWORD style = GetStyle();
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        if (m_bitmap.IsCreated()) {
            const CRect whole(0, 0, m_bitmap.Width(), m_bitmap.Height());
            dc.DrawImage(m_bitmap.Image(), whole, whole); // blended over the background
        }
        return;
    }
    const std::string text = GetWindowText();
    if (!text.empty()) {
        const unsigned align = (style & 0x3) == SS_CENTER ? DT_CENTER : ((style & 0x3) == 2 ? DT_RIGHT : DT_LEFT);
        dc.DrawText(text, &client, align | DT_WORDBREAK | DT_NOPREFIX);
    }
}
