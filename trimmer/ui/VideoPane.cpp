#include "trimmer/ui/VideoPane.h"

namespace trimmer {

CRect AspectFit(const CSize& frame, const CRect& area)
{
    if (frame.cx <= 0 || frame.cy <= 0 || area.IsRectEmpty()) {
        return CRect(area.left, area.top, area.left, area.top);
    }
    const long long aw = area.Width();
    const long long ah = area.Height();
    int w = static_cast<int>(aw);
    int h = static_cast<int>(aw * frame.cy / frame.cx);
    if (h > ah) {
        h = static_cast<int>(ah);
        w = static_cast<int>(ah * frame.cx / frame.cy);
    }
    const int x = area.left + (area.Width() - w) / 2;
    const int y = area.top + (area.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

CVideoPane::~CVideoPane() = default;

void CVideoPane::OnFrame(const std::uint8_t* pixels, int width, int height, int pitch)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_frame.CreateFromRgb32(pixels, width, height, pitch)) {
            return;
        }
        ++m_frameCount;
    }
    const HWND hwnd = m_hWnd;
    if (hwnd != nullptr && !m_repaintPosted.exchange(true)) {
        if (!::PostMessage(hwnd, WM_FRAME_ARRIVED)) {
            m_repaintPosted = false;
        }
    }
}

CBitmap CVideoPane::LatestFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame;
}

int CVideoPane::FrameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameCount;
}

LRESULT CVideoPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_FRAME_ARRIVED:
        m_repaintPosted = false;
        Invalidate(FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CVideoPane::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, BACKGROUND);
    CBitmap frame = LatestFrame();
    if (!frame.IsCreated()) {
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&frame);
    const CRect fit = AspectFit(CSize(frame.Width(), frame.Height()), client);
    dc.StretchBlt(fit.left, fit.top, fit.Width(), fit.Height(), &memory, 0, 0, frame.Width(), frame.Height());
}

} // namespace trimmer
