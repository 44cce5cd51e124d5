#include "skin/BubbleGeometry.h"

#include <algorithm>

namespace {
constexpr int SCREEN_EDGE_GAP = 8;
}

SBubblePlacement ComputeBubbleRect(const CRect& control, const CSize& bubble, int placement, int screenWidth,
                                   int pointerWidth)
{
    int left = 0;
    switch (placement) {
    case 0:
        left = control.left - 1;
        break;
    case 1:
        left = control.right + 1 - bubble.cx;
        break;
    default:
        left = control.left - ((bubble.cx + control.left - control.right) / 2 + 1);
        break;
    }
    CRect rect(left, control.bottom, left + bubble.cx, control.bottom + bubble.cy);

    const int rightLimit = screenWidth - SCREEN_EDGE_GAP;
    if (rect.right > rightLimit) {
        const int overflow = rect.right - rightLimit;
        const int room = std::max(0, rect.left - control.left);
        rect.OffsetRect(-std::min(overflow, room), 0);
        rect.right = std::min(rect.right, rightLimit);
    }

    SBubblePlacement placementResult;
    placementResult.rect = rect;
    placementResult.shown = rect.left >= 0 && rect.top >= 0;
    placementResult.pointerX = control.Width() / 2 + (control.left - rect.left) - pointerWidth / 2;
    return placementResult;
}
