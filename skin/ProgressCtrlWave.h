#pragma once

#include "skin/ImageEx.h"

#include "framework/window/ProgressCtrl.h"

// The microphone level meter of the device area: a background picture and,
// over it, two bars cropped from pictures, the peak level and then the
// current level. The levels are in the units of the control's range; the
// owner sets them on its level timer.
class CProgressCtrlWave : public CProgressCtrl
{
public:
    // Loads images/Wave/soundBack.png, soundCurrent.png and soundMax.png from
    // the program folder (g_ExeDir).
    CProgressCtrlWave();
    ~CProgressCtrlWave() override;

    // Stores both levels and repaints.
    void SetLevels(int current, int peak);
    int GetCurrentLevel() const { return m_current; }
    int GetPeakLevel() const { return m_peak; }

    // The width in pixels of a bar for a level: trunc(level x width / range),
    // kept between 0 and the width; 0 for an empty range.
    static int BarWidth(int level, int width, int lower, int upper);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void DrawBar(CDC* dc, const CImageEx& image, int level, const CRect& client, int lower, int upper) const;

    CImageEx m_background;
    CImageEx m_currentImage;
    CImageEx m_peakImage;
    int m_current = 0;
    int m_peak = 0;
};
