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

// The bubble around the text: its pointer (the top TIP_POINTER_HEIGHT
// pixels) points up at the control, and the text keeps TIP_MARGIN_X pixels
// from the left and right edges and TIP_MARGIN_Y from the pointer's base and
// the bottom edge. A tip is never narrower than TIP_MIN_WIDTH, so the
// pointer and the rounded ends of the picture always fit.
constexpr int TIP_POINTER_HEIGHT = 6;
constexpr int TIP_MARGIN_X = 6;
constexpr int TIP_MARGIN_Y = 4;
constexpr int TIP_MIN_WIDTH = 40;

struct STitleTipPlacement
{
    bool shown = false; // false when the text fits the control's width
    CRect display;      // where the text goes
    CRect window;       // the tip window: display and the margins, the pointer above
};

// The tip's place just below its control. It shows only when the text on one
// line would pass the control's right edge; the text is then at most 20
// average characters wide and as high as it is wrapped into that width (a
// single line gains 3 pixels of width), at most the screen height - 8 with
// the bubble. The window is the text and its margins, starting one pixel
// left of the control, moved left to stay 8 pixels inside the screen's right
// edge and right to start no further left than the parent's client area.
STitleTipPlacement ComputeTitleTipPlacement(const STitleTipInput& input);

} // namespace trimmer
