#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/window/WindowTypes.h"

// Where the preview shows the frame inside its window. Attached to the
// control, the view is the control's client area shrunk to the frame size
// when larger, then to the frame's aspect when asked, centred; as a window
// of its own, the view is its client area. Pure arithmetic.
class CDisplayerLayout
{
public:
    static CRect ViewRect(bool attached, const CRect& client, int frameWidth, int frameHeight, bool keepAspect);
    // A window of its own being resized (WM_SIZING): the dragged edge (WMSZ_*)
    // is held so that the window is never wider or higher than the frame.
    static void CapSizing(WPARAM edge, RECT& window, int frameWidth, int frameHeight);
};
