#include "skin/ProgressCtrlWave.h"

#include "skin/MemDCEx.h"
#include "skin/ProgramFolder.h"

#include "framework/system/Path.h"

#include <algorithm>
#include <cstdint>

CProgressCtrlWave::CProgressCtrlWave()
{
    const std::string folder = CPath::Join(g_ExeDir, "images", "Wave");
    m_background.LoadFromFile(CPath::Join(folder, "soundBack.png"));
    m_currentImage.LoadFromFile(CPath::Join(folder, "soundCurrent.png"));
    m_peakImage.LoadFromFile(CPath::Join(folder, "soundMax.png"));
}

CProgressCtrlWave::~CProgressCtrlWave()
{
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

void CProgressCtrlWave::SetLevels(int current, int peak)
{
    m_current = current;
    m_peak = peak;
    Invalidate(FALSE);
}

int CProgressCtrlWave::BarWidth(int level, int width, int lower, int upper)
{
    // An empty or reversed range has no unit; it draws no bar.
    if (upper <= lower || width <= 0) {
        return 0;
    }
    // Integer arithmetic is exact here, so a full level fills the width.
    const std::int64_t pixels = static_cast<std::int64_t>(level) * width / (static_cast<std::int64_t>(upper) - lower);
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, width));
}

void CProgressCtrlWave::DrawBar(CDC* dc, const CImageEx& image, int level, const CRect& client, int lower,
                                int upper) const
{
    const int width = std::min(BarWidth(level, client.Width(), lower, upper), image.GetWidth());
    if (width <= 0) {
        return;
    }
    // A crop of the picture at its own scale, never stretched.
    const int height = std::min(client.Height(), image.GetHeight());
    image.DrawPart(dc, client.left, client.top, width, height, 0, 0, width, height);
}

void CProgressCtrlWave::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDCEx dc(RGB(255, 255, 255), client, &paint);
    m_background.DrawPart(&dc, client.left, client.top, client.Width(), client.Height(), 0, 0, m_background.GetWidth(),
                          m_background.GetHeight());
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    DrawBar(&dc, m_peakImage, m_peak, client, lower, upper);
    DrawBar(&dc, m_currentImage, m_current, client, lower, upper);
}

LRESULT CProgressCtrlWave::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return CProgressCtrl::WindowProc(message, wParam, lParam);
    }
}
