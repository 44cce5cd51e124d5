#include "upkeep/ui/Label.h"

#include "upkeep/ui/UpkeepFonts.h"

BOOL CLabel::Create(const std::string& text, const RECT& rect, CWnd* parent, UINT id)
{
    if (!m_font.IsCreated()) {
        m_font.CreatePixelFont(18, UPKEEP_FONT_FACE);
    }
    return CreateEx(0, text, WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CLabel::SetLook(COLORREF colour, int fontPx, EAlign align)
{
    m_colour = colour;
    m_font.CreatePixelFont(fontPx, UPKEEP_FONT_FACE);
    m_align = align;
    Invalidate();
}

LRESULT CLabel::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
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
        dc.SetTextColor(m_colour);
        dc.SelectObject(&m_font);
        const unsigned align = m_align == EAlign::Centre ? DT_CENTER : DT_LEFT;
        dc.DrawText(GetWindowText(), &client, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
    }
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
