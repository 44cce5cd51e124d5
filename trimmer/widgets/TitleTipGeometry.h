#pragma once

#include "framework/gfx/GfxTypes.h"

#include <functional>

namespace trimmer {

// What the title tip is placed from, all in screen coordinates.
struct STitleTipInput
{
    CRect control;            // the control the hint belongs to
    int textWidth = 0;        // the framed text on one line, with the font's overhang
    int textHeight = 0;       // one line
    int averageCharWidth = 0; // of the font
    int screenWidth = 0;
    int screenHeight = 0;
    int parentClientLeft = 0; // left edge of the parent's client area
    // The height of the text word-wrapped into a given width.
    std::function<int(int width)> wrappedHeight;
};

struct STitleTipPlacement
{
    bool shown = false; // false when the text fits the control's width
    CRect display;      // where the text goes
    CRect window;       // the tip window: display + 60 by display + 26, at (left - 3, top - 1)
};

// The tip's place below its control. It shows only when the text on one line
// would pass the control's right edge; it is then at most 20 average
// characters wide, moved left to stay 8 pixels inside the screen's right edge
// and right to start no further left than the parent's client area, and as
// high as the text wrapped into that width (a single line gains 3 pixels of
// width), at most the screen height - 8.
STitleTipPlacement ComputeTitleTipPlacement(const STitleTipInput& input);

} // namespace trimmer
