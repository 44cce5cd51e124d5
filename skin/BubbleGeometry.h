#pragma once

#include "framework/gfx/GfxTypes.h"

// Where a tooltip bubble goes under its control (screen coordinates).
struct SBubblePlacement
{
    bool shown = false; // false when the bubble would start left of or above the screen
    CRect rect;         // the bubble's rectangle; shown one pixel above rect.top
    int pointerX = 0;   // left edge of the pointer piece inside the bubble
};

// Placement 0 aligns the bubble's left edge one pixel left of the control,
// 1 its right edge one pixel right of it, 2 centres it; the bubble hangs
// from the control's bottom edge. A bubble passing the right limit (screen
// width - 8) moves left by the overflow, but no further than to the
// control's left edge, and is then cut at the limit. The pointer points at
// the control's centre.
SBubblePlacement ComputeBubbleRect(const CRect& control, const CSize& bubble, int placement, int screenWidth,
                                   int pointerWidth);
