#include "glimpse/capture/WindowHighlight.h"

#include <algorithm>

namespace {

// Dark outside and inside, light in the middle: it shows on light and dark windows.
constexpr COLORREF EDGE = RGB(0, 0, 0);
constexpr COLORREF MIDDLE = RGB(255, 255, 255);

} // namespace

CWindowHighlight::~CWindowHighlight()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CWindowHighlight::ShowAround(const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    if (m_hWnd == nullptr && !CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "",
                                       WS_POPUP, rect, nullptr, 0))
        return;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    CRgn outer;
    outer.CreateRectRgn(0, 0, rect.Width(), rect.Height());
    CRgn inner;
    inner.CreateRectRgn(THICKNESS, THICKNESS, std::max(THICKNESS, rect.Width() - THICKNESS),
                        std::max(THICKNESS, rect.Height() - THICKNESS));
    CRgn band;
    band.CombineRgn(outer, inner, RGN_DIFF);
    SetWindowRgn(&band, TRUE);
    ShowWindow(SW_SHOWNA);
    Invalidate();
    UpdateWindow();
}

void CWindowHighlight::Hide()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

LRESULT CWindowHighlight::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, EDGE);
        CRect middle = client;
        middle.DeflateRect(1, 1);
        dc.FillSolidRect(middle, MIDDLE);
        middle.DeflateRect(1, 1);
        dc.FillSolidRect(middle, EDGE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
