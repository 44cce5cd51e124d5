#include "trimmer/widgets/TitleTipGeometry.h"

#include <algorithm>

namespace trimmer {

namespace {
constexpr int SCREEN_EDGE_GAP = 8;
constexpr int MAX_AVERAGE_CHARACTERS = 20;
constexpr int SINGLE_LINE_EXTRA_WIDTH = 3;
constexpr int BUBBLE_EXTRA_HEIGHT = TIP_POINTER_HEIGHT + 2 * TIP_MARGIN_Y;
} // namespace

STitleTipPlacement ComputeTitleTipPlacement(const STitleTipInput& input)
{
    STitleTipPlacement placement;
    if (input.control.left - 1 + input.textWidth <= input.control.right) {
        return placement;
    }
    int textWidth = input.textWidth;
    const int widest = MAX_AVERAGE_CHARACTERS * input.averageCharWidth;
    if (widest > 0 && textWidth > widest) {
        textWidth = widest;
    }
    int textHeight = input.wrappedHeight ? input.wrappedHeight(textWidth) : input.textHeight;
    if (textHeight <= input.textHeight) {
        textWidth += SINGLE_LINE_EXTRA_WIDTH;
    }
    textHeight = std::max(0, std::min(textHeight, input.screenHeight - SCREEN_EDGE_GAP - BUBBLE_EXTRA_HEIGHT));

    const int width = std::max(TIP_MIN_WIDTH, textWidth + 2 * TIP_MARGIN_X);
    CRect window(input.control.left - 1, input.control.bottom, input.control.left - 1 + width,
                 input.control.bottom + textHeight + BUBBLE_EXTRA_HEIGHT);
    const int rightLimit = input.screenWidth - SCREEN_EDGE_GAP;
    if (window.right > rightLimit) {
        window.OffsetRect(-(window.right - rightLimit), 0);
    }
    if (window.left < input.parentClientLeft) {
        window.OffsetRect(input.parentClientLeft - window.left, 0);
    }

    placement.shown = true;
    placement.window = window;
    placement.display = CRect(window.left + TIP_MARGIN_X, window.top + TIP_POINTER_HEIGHT + TIP_MARGIN_Y,
                              window.right - TIP_MARGIN_X, window.bottom - TIP_MARGIN_Y);
    return placement;
}

} // namespace trimmer
