#include "trimmer/widgets/TitleTipGeometry.h"

#include <algorithm>

namespace trimmer {

namespace {
constexpr int SCREEN_EDGE_GAP = 8;
constexpr int MAX_AVERAGE_CHARACTERS = 20;
constexpr int SINGLE_LINE_EXTRA_WIDTH = 3;
constexpr int WINDOW_EXTRA_WIDTH = 60;
constexpr int WINDOW_EXTRA_HEIGHT = 26;
} // namespace

STitleTipPlacement ComputeTitleTipPlacement(const STitleTipInput& input)
{
    STitleTipPlacement placement;
    CRect display(input.control.left - 1, input.control.bottom, input.control.left - 1 + input.textWidth,
                  input.control.bottom + input.textHeight);
    if (display.right <= input.control.right) {
        return placement;
    }
    const int widest = MAX_AVERAGE_CHARACTERS * input.averageCharWidth;
    if (widest > 0 && display.Width() > widest) {
        display.right = display.left + widest;
    }
    const int rightLimit = input.screenWidth - SCREEN_EDGE_GAP;
    if (display.right > rightLimit) {
        display.OffsetRect(-(display.right - rightLimit), 0);
    }
    if (display.left < input.parentClientLeft) {
        display.OffsetRect(input.parentClientLeft - display.left, 0);
    }

    int height = input.wrappedHeight ? input.wrappedHeight(display.Width()) : input.textHeight;
    if (height <= input.textHeight) {
        display.right += SINGLE_LINE_EXTRA_WIDTH;
    }
    height = std::min(height, input.screenHeight - SCREEN_EDGE_GAP);
    display.bottom = display.top + height;

    placement.shown = true;
    placement.display = display;
    placement.window = CRect(display.left - 3, display.top - 1, display.left - 3 + display.Width() + WINDOW_EXTRA_WIDTH,
                             display.top - 1 + display.Height() + WINDOW_EXTRA_HEIGHT);
    return placement;
}

} // namespace trimmer
