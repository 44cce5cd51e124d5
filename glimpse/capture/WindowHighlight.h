#pragma once

#include "framework/window/Wnd.h"

// The window picker's mark on the window under the pointer: a frame THICKNESS
// pixels wide along that window's rectangle, drawn by an overlay of its own
// (a stay-on-top, never activated tool window, transparent to input and
// shaped to the band), so nothing is drawn into another program's window and
// the pointer's window is still found through it. GUI thread only.
class CWindowHighlight final : public CWnd
{
public:
    static constexpr int THICKNESS = 3;

    CWindowHighlight() = default;
    ~CWindowHighlight() override;

    // Frames rect (window layer coordinates); the overlay is made at the first call.
    void ShowAround(const CRect& rect);
    void Hide();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
