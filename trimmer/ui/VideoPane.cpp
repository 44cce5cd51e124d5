#include "trimmer/ui/VideoPane.h"

#include <cstring>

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
        if (m_frame.width() != width || m_frame.height() != height) {
            m_frame = QImage(width, height, QImage::Format_RGB32);
        }
        const int row = width * 4;
        for (int y = 0; y < height; ++y) {
            std::memcpy(m_frame.scanLine(y), pixels + static_cast<std::ptrdiff_t>(y) * pitch, row);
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

QImage CVideoPane::LatestFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame.copy();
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
    const QImage frame = LatestFrame();
    if (!frame.isNull()) {
        const CRect source(0, 0, frame.width(), frame.height());
        dc.DrawImage(frame, AspectFit(CSize(frame.width(), frame.height()), client), source);
    }
}

} // namespace trimmer
