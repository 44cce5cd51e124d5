#include "framework/window/StatusBar.h"

#include "framework/gfx/DC.h"

#include <algorithm>

namespace {

constexpr int FONT_PIXELS = 12;
constexpr const char* FONT_FACE = "宋体";
const COLORREF FACE = RGB(0xF0, 0xF0, 0xF0);
const COLORREF SHADOW = RGB(0xA0, 0xA0, 0xA0);
const COLORREF LIGHT = RGB(0xFF, 0xFF, 0xFF);
const COLORREF INK = RGB(0, 0, 0);
const COLORREF GREYED = RGB(0x80, 0x80, 0x80);

} // namespace

CStatusBar::CStatusBar()
{
    m_font.CreatePixelFont(FONT_PIXELS, FONT_FACE);
}

BOOL CStatusBar::Create(CWnd* parent, UINT id)
{
    if (parent == nullptr || !CreateEx(0, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, HEIGHT), parent, id))
        return FALSE;
    Reposition();
    return TRUE;
}

void CStatusBar::SetIndicators(const std::vector<std::string>& texts)
{
    m_panes.clear();
    CDC measure;
    measure.SelectObject(&m_font);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int width = i == 0 ? 0 : measure.MeasureString(texts[i]).cx + 2 * TEXT_MARGIN;
        m_panes.push_back(SPane{texts[i], width});
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

bool CStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_panes[static_cast<std::size_t>(index)].text = text;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
    return true;
}

std::string CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_panes[static_cast<std::size_t>(index)].text;
}

CRect CStatusBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount() || GetSafeHwnd() == nullptr)
        return CRect();
    CRect client;
    GetClientRect(&client);
    // Fixed panes from the right edge, the first pane takes the rest.
    int right = client.right - PANE_GAP;
    for (int i = GetCount() - 1; i > 0; --i) {
        const int left = right - m_panes[static_cast<std::size_t>(i)].width;
        if (i == index)
            return CRect(left, client.top + PANE_GAP, right, client.bottom);
        right = left - PANE_GAP;
    }
    return CRect(client.left, client.top + PANE_GAP, std::max(client.left, right), client.bottom);
}

void CStatusBar::Reposition()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    CRect client;
    parent->GetClientRect(&client);
    MoveWindow(client.left, client.bottom - HEIGHT, client.Width(), HEIGHT);
}

void CStatusBar::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, FACE);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i) {
        const CRect pane = GetItemRect(i);
        // Sunken: shadow above and left, light below and right.
        dc.FillSolidRect(pane.left, pane.top, pane.Width(), 1, SHADOW);
        dc.FillSolidRect(pane.left, pane.top, 1, pane.Height(), SHADOW);
        dc.FillSolidRect(pane.left, pane.bottom - 1, pane.Width(), 1, LIGHT);
        dc.FillSolidRect(pane.right - 1, pane.top, 1, pane.Height(), LIGHT);
        CRect text(pane.left + TEXT_MARGIN, pane.top, pane.right - TEXT_MARGIN, pane.bottom);
        dc.SetTextColor(i == 0 ? INK : GREYED);
        dc.DrawText(m_panes[static_cast<std::size_t>(i)].text, text,
                    (i == 0 ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

LRESULT CStatusBar::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        Invalidate();
        return 0;
    default:
        return CWnd::ClassWindowProc(message, wParam, lParam);
    }
}
