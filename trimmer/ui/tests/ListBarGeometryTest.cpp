#include "trimmer/ui/ListBarGeometry.h"

#include <gtest/gtest.h>

namespace {

using trimmer::SListBarGeometry;

// A list 200 pixels high (5 rows of 40) and 300 wide.
SListBarGeometry Bar(int rowCount, int topIndex)
{
    SListBarGeometry bar;
    bar.client = CRect(0, 0, 300, 200);
    bar.rowCount = rowCount;
    bar.topIndex = topIndex;
    return bar;
}

TEST(ListBarGeometryTest, TheThumbShowsTheVisibleShareAtTheTopRowsPlace)
{
    EXPECT_FALSE(Bar(5, 0).Shown());
    EXPECT_TRUE(Bar(5, 0).Thumb().IsRectEmpty());
    EXPECT_EQ(Bar(6, 0).Track(), CRect(292, 0, 300, 200));

    // 5 of 10 rows: half the track, at the top, then at the bottom for the last top row.
    EXPECT_EQ(Bar(10, 0).Thumb(), CRect(293, 1, 299, 99));
    EXPECT_EQ(Bar(10, 5).Thumb(), CRect(293, 101, 299, 199));
    // Many rows: never shorter than 8 pixels (6 inside the slack), and still reaching the bottom.
    EXPECT_EQ(Bar(1000, 0).Thumb().Height(), 6);
    EXPECT_EQ(Bar(1000, 995).Thumb().bottom, 199);
}

TEST(ListBarGeometryTest, DragsAndPagesStayInsideTheRows)
{
    const SListBarGeometry bar = Bar(10, 2);
    // 100 pixels of room for 5 rows of range: 20 pixels a row, clamped at both ends.
    const struct
    {
        int dy;
        int top;
    } drags[] = {{0, 2}, {20, 3}, {59, 4}, {60, 5}, {500, 5}, {-40, 0}, {-500, 0}};
    for (const auto& d : drags) {
        EXPECT_EQ(bar.DraggedTop(2, d.dy), d.top) << d.dy;
    }
    const CRect thumb = bar.Thumb();
    EXPECT_TRUE(bar.OnThumb(thumb.top - 1));
    EXPECT_FALSE(bar.OnThumb(thumb.top - 2));
    EXPECT_EQ(bar.PagedTop(thumb.top - 2), 0);
    EXPECT_EQ(bar.PagedTop(thumb.bottom + 1), 7);
    // Nothing to scroll: the top row stays.
    EXPECT_EQ(Bar(3, 0).DraggedTop(0, 50), 0);
}

} // namespace
