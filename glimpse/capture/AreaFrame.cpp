#include "glimpse/capture/AreaFrame.h"

#include "glimpse/capture/CaptureSettings.h"

#include "framework/gfx/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr COLORREF HANDLE_COLOUR = RGB(0, 0, 0);
// The hatch: navy lines on white, one pixel in eight along each row.
constexpr int HATCH_PERIOD = 8;
constexpr std::uint32_t HATCH_LINE = 0xFF000080; // premultiplied ARGB of RGB(0, 0, 128)
constexpr std::uint32_t HATCH_BACKGROUND = 0xFFFFFFFF;

} // namespace

CAreaFrame::CAreaFrame(std::shared_ptr<CCaptureSelection> selection, const SScreenInfo& desktop)
    : m_selection(std::move(selection)), m_desktop(desktop)
{
}

CAreaFrame::~CAreaFrame()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

bool CAreaFrame::Create(const CRect& inner)
{
    CRect outer = inner;
    outer.InflateRect(BAND, BAND);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ScreenShared", WS_POPUP, outer, nullptr, 0))
        return false;
    m_editable = true;
    Reshape();
    return true;
}

bool CAreaFrame::PlaceAround(const CRect& inner)
{
    if (m_hWnd == nullptr || inner.Width() < BAND || inner.Height() < BAND)
        return false;
    SetWindowPos(nullptr, inner.left - BAND, inner.top - BAND, inner.Width() + 2 * BAND, inner.Height() + 2 * BAND,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    Reshape();
    return true;
}

void CAreaFrame::Show()
{
    ShowWindow(SW_SHOWNA);
}

void CAreaFrame::Hide()
{
    ShowWindow(SW_HIDE);
}

void CAreaFrame::SetEditable(bool editable)
{
    m_editable = editable;
    Invalidate();
}

CRect CAreaFrame::InnerRect() const
{
    CRect rect;
    GetWindowRect(&rect);
    rect.DeflateRect(BAND, BAND);
    return rect;
}

CRect CAreaFrame::DesktopRect() const
{
    return CRect(m_desktop.originX, m_desktop.originY, m_desktop.originX + m_desktop.width,
                 m_desktop.originY + m_desktop.height);
}

ScreenRect CAreaFrame::AreaRect() const
{
    CRect clipped;
    const CRect inner = InnerRect();
    const CRect desktop = DesktopRect();
    if (!clipped.IntersectRect(inner, desktop))
        return {};
    return {clipped.left - m_desktop.originX, clipped.top - m_desktop.originY, clipped.right - m_desktop.originX,
            clipped.bottom - m_desktop.originY};
}

int CAreaFrame::HandleAt(const CPoint& point) const
{
    for (int i = 0; i < HANDLES; ++i) {
        CRect around = m_handles[static_cast<std::size_t>(i)];
        around.InflateRect(HANDLE_SLOP, HANDLE_SLOP);
        if (around.PtInRect(point))
            return i;
    }
    return -1;
}

int CAreaFrame::CursorOf(int handle)
{
    switch (handle) {
    case 0:
    case 4:
        return IDC_SIZENWSE;
    case 1:
    case 5:
        return IDC_SIZENS;
    case 2:
    case 6:
        return IDC_SIZENESW;
    case 3:
    case 7:
        return IDC_SIZEWE;
    default:
        return IDC_ARROW;
    }
}

void CAreaFrame::Reshape()
{
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    const int h = window.Height();
    const int middleX = (w - HANDLE) / 2;
    const int middleY = (h - HANDLE) / 2;
    const CPoint corners[HANDLES] = {{0, 0},
                                     {middleX, 0},
                                     {w - HANDLE, 0},
                                     {w - HANDLE, middleY},
                                     {w - HANDLE, h - HANDLE},
                                     {middleX, h - HANDLE},
                                     {0, h - HANDLE},
                                     {0, middleY}};
    for (int i = 0; i < HANDLES; ++i) {
        const CPoint& at = corners[i];
        m_handles[static_cast<std::size_t>(i)] = CRect(at.x, at.y, at.x + HANDLE, at.y + HANDLE);
    }
    CRgn outer;
    outer.CreateRectRgn(0, 0, w, h);
    CRgn inner;
    inner.CreateRectRgn(BAND, BAND, std::max(BAND, w - BAND), std::max(BAND, h - BAND));
    CRgn band;
    band.CombineRgn(outer, inner, RGN_DIFF);
    SetWindowRgn(&band, TRUE);
    Invalidate();
}

void CAreaFrame::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBitmap hatch;
    if (hatch.CreateBitmap(client.Width(), client.Height())) {
        // Only the band shows: fill its rows and columns, leave the inside.
        const int w = client.Width();
        const int h = client.Height();
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(hatch.Bits() + static_cast<std::ptrdiff_t>(y) * hatch.BytesPerLine());
            const bool full = y < BAND || y >= h - BAND;
            for (int x = 0; x < w; ++x) {
                if (!full && x == BAND)
                    x = std::max(BAND, w - BAND);
                row[x] = ((x - y) % HATCH_PERIOD + HATCH_PERIOD) % HATCH_PERIOD == 0 ? HATCH_LINE : HATCH_BACKGROUND;
            }
        }
        dc.DrawImage(hatch.Image(), client, client);
    }
    if (!m_editable)
        return;
    for (const CRect& handle : m_handles)
        dc.FillSolidRect(handle, HANDLE_COLOUR);
}

void CAreaFrame::DragHandleTo(const CPoint& screen)
{
    CRect rect;
    GetWindowRect(&rect);
    const CRect desktop = DesktopRect();
    // The smallest window: the minimum area and its band on both sides.
    const int least = MIN_SIDE + 2 * BAND;
    const bool left = m_dragged == 0 || m_dragged == 6 || m_dragged == 7;
    const bool right = m_dragged == 2 || m_dragged == 3 || m_dragged == 4;
    const bool top = m_dragged == 0 || m_dragged == 1 || m_dragged == 2;
    const bool bottom = m_dragged == 4 || m_dragged == 5 || m_dragged == 6;
    if (left)
        rect.left = std::clamp<int>(screen.x, desktop.left, std::max<int>(desktop.left, rect.right - least));
    if (right)
        rect.right = std::clamp<int>(screen.x, std::min<int>(desktop.right, rect.left + least), desktop.right);
    if (top)
        rect.top = std::clamp<int>(screen.y, desktop.top, std::max<int>(desktop.top, rect.bottom - least));
    if (bottom)
        rect.bottom = std::clamp<int>(screen.y, std::min<int>(desktop.bottom, rect.top + least), desktop.bottom);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    Reshape();
    UpdateWindow();
}

void CAreaFrame::StoreArea()
{
    if (m_editable)
        m_selection->SetAreaRect(AreaRect());
}

LRESULT CAreaFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST: {
        if (!m_editable)
            return HTCLIENT;
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&point);
        return HandleAt(point) >= 0 ? HTCLIENT : HTCAPTION;
    }
    case WM_SETCURSOR: {
        POINT point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int handle = m_editable && m_dragged < 0 ? HandleAt(CPoint(point.x, point.y)) : -1;
        ::SetCursor(LoadCursor(nullptr, CursorOf(handle)));
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        const int handle = HandleAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (m_editable && handle >= 0) {
            m_dragged = handle;
            SetCapture();
            ::SetCursor(LoadCursor(nullptr, CursorOf(handle)));
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragged >= 0) {
            CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&point);
            DragHandleTo(point);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragged >= 0 && GetCapture() == this)
            ReleaseCapture(); // WM_CAPTURECHANGED ends the drag
        m_dragged = -1;
        return 0;
    case WM_CAPTURECHANGED:
        if (m_dragged >= 0) {
            m_dragged = -1;
            StoreArea();
        }
        return 0;
    case WM_EXITSIZEMOVE:
        StoreArea();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
