#include "skin/BubbleGeometry.h"

#include <gtest/gtest.h>

namespace {

struct SCase
{
    const char* what;
    CRect control;
    CSize bubble;
    int placement;
    int screenWidth;
    bool shown;
    CRect rect;
    int pointerX;
};

TEST(BubbleGeometryTest, PlacementOverflowAndOffScreen)
{
    constexpr int POINTER = 18;
    const SCase cases[] = {
        {"left-aligned", CRect(100, 50, 200, 80), CSize(60, 30), 0, 1000, true, CRect(99, 80, 159, 110), 42},
        {"right-aligned", CRect(100, 50, 200, 80), CSize(60, 30), 1, 1000, true, CRect(141, 80, 201, 110), 0},
        {"centred", CRect(100, 50, 200, 80), CSize(60, 30), 2, 1000, true, CRect(119, 80, 179, 110), 22},
        {"moved left by the overflow", CRect(880, 50, 990, 80), CSize(100, 30), 1, 990, true, CRect(882, 80, 982, 110),
         44},
        {"moved at most to the control, then cut", CRect(885, 50, 990, 80), CSize(100, 30), 1, 990, true,
         CRect(885, 80, 982, 110), 43},
        {"starting left of the control: only cut", CRect(900, 50, 960, 80), CSize(100, 30), 2, 980, true,
         CRect(879, 80, 972, 110), 42},
        {"left of the screen", CRect(0, 50, 20, 80), CSize(60, 30), 2, 1000, false, CRect(-21, 80, 39, 110), 22},
        {"left edge at -1", CRect(0, 50, 100, 80), CSize(60, 30), 0, 1000, false, CRect(-1, 80, 59, 110), 42},
    };
    for (const SCase& c : cases) {
        const SBubblePlacement p = ComputeBubbleRect(c.control, c.bubble, c.placement, c.screenWidth, POINTER);
        EXPECT_EQ(p.shown, c.shown) << c.what;
        EXPECT_EQ(p.rect, c.rect) << c.what;
        EXPECT_EQ(p.pointerX, c.pointerX) << c.what;
    }
}

TEST(BubbleGeometryTest, CentredPointerPointsAtTheControlCentre)
{
    for (int width : {40, 41, 100, 101}) {
        const CRect control(300, 10, 300 + width, 40);
        const SBubblePlacement p = ComputeBubbleRect(control, CSize(80, 30), 2, 1920, 18);
        EXPECT_NEAR(p.rect.left + p.pointerX + 9, (control.left + control.right) / 2, 1) << width;
    }
}

} // namespace
