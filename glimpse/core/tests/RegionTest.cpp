#include "glimpse/core/Region.h"

#include <gtest/gtest.h>

namespace {

CRegion RegionOf(std::initializer_list<ScreenRect> rects)
{
    CRegion region;
    for (const ScreenRect& rect : rects)
        region.AddRect(rect);
    return region;
}

ScreenRectList RectsOf(const CRegion& region)
{
    ScreenRectList rects;
    region.GetRects(rects);
    return rects;
}

TEST(RegionTest, EmptyRectangleOnAnEmptyRegionHoldsARegionThatCoversNothing)
{
    CRegion region;
    region.AddRect({5, 5, 5, 9});
    EXPECT_TRUE(region.HoldsRegion());
    ScreenRectList rects;
    EXPECT_FALSE(region.GetRects(rects));
    EXPECT_TRUE(rects.empty());
    // It is not equal to a region that holds nothing.
    EXPECT_FALSE(region.Equals(CRegion()));

    region.Intersect(RegionOf({{0, 0, 10, 10}}));
    EXPECT_TRUE(RectsOf(region).empty());
    EXPECT_FALSE(region.Clear()) << "an intersection that covers nothing drops the region";
}

TEST(RegionTest, SubtractingEverythingLeavesNoRegion)
{
    CRegion region = RegionOf({{0, 0, 10, 10}, {10, 0, 20, 10}});
    region.SubtractRect({0, 0, 20, 10});
    EXPECT_FALSE(region.HoldsRegion());
    EXPECT_FALSE(region.Clear());

    CRegion other = RegionOf({{0, 0, 4, 4}});
    other.Subtract(RegionOf({{-1, -1, 5, 5}}));
    EXPECT_FALSE(other.Clear());

    CRegion held = RegionOf({{0, 0, 4, 4}});
    EXPECT_TRUE(held.Clear());
    EXPECT_FALSE(held.Clear());
}

TEST(RegionTest, OverlappingRectanglesComeOutAsBandsTopToBottomLeftToRight)
{
    const CRegion region = RegionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    const ScreenRectList expected{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}};
    EXPECT_EQ(RectsOf(region), expected);

    // Two rectangles side by side in one band come out left to right, and
    // GetRects appends to what the list already holds.
    const CRegion band = RegionOf({{30, 0, 40, 4}, {0, 0, 10, 4}});
    ScreenRectList rects{{99, 99, 100, 100}};
    EXPECT_TRUE(band.GetRects(rects));
    EXPECT_EQ(rects, (ScreenRectList{{99, 99, 100, 100}, {0, 0, 10, 4}, {30, 0, 40, 4}}));

    ScreenRectList clipped;
    EXPECT_TRUE(region.GetRectsClipped(clipped, {8, 8, 12, 12}));
    // Bands with the same spans merge: the clipped part is one rectangle.
    EXPECT_EQ(clipped, (ScreenRectList{{8, 8, 12, 12}}));
    ScreenRectList wider;
    EXPECT_TRUE(region.GetRectsClipped(wider, {2, 3, 12, 12}));
    EXPECT_EQ(wider, (ScreenRectList{{2, 3, 10, 5}, {2, 5, 12, 10}, {5, 10, 12, 12}}));
}

TEST(RegionTest, OperationsWithAnEmptySideChangeNothing)
{
    const CRegion area = RegionOf({{0, 0, 8, 8}});
    const CRegion empty;

    CRegion intersected = area;
    intersected.Intersect(empty);
    EXPECT_TRUE(intersected.Equals(area)) << "an empty other does not empty this region";

    CRegion subtracted = area;
    subtracted.Subtract(empty);
    EXPECT_TRUE(subtracted.Equals(area));

    CRegion combined = area;
    combined.Combine(empty);
    EXPECT_TRUE(combined.Equals(area));

    CRegion nothing;
    nothing.SubtractRect({0, 0, 8, 8});
    nothing.Intersect(area);
    nothing.Subtract(area);
    EXPECT_FALSE(nothing.HoldsRegion());
    ScreenRectList rects{{1, 1, 2, 2}};
    EXPECT_FALSE(nothing.GetRects(rects)) << "an empty region reports 0 even into a filled list";
    EXPECT_FALSE(nothing.GetRectsClipped(rects, {0, 0, 8, 8}));

    nothing.Combine(area);
    EXPECT_TRUE(nothing.Equals(area));
}

TEST(RegionTest, RegionsOfTheSameAreaAreEqualHoweverBuilt)
{
    const CRegion whole = RegionOf({{0, 0, 20, 10}});
    const CRegion halves = RegionOf({{10, 0, 20, 10}, {0, 0, 10, 10}});
    CRegion cut = RegionOf({{0, 0, 20, 20}});
    cut.SubtractRect({0, 10, 20, 20});
    EXPECT_TRUE(whole.Equals(halves));
    EXPECT_TRUE(halves.Equals(cut));
    EXPECT_FALSE(whole.Equals(RegionOf({{0, 0, 20, 11}})));
    EXPECT_TRUE(CRegion().Equals(CRegion()));

    CRegion intersected = RegionOf({{0, 0, 10, 10}});
    intersected.Intersect(RegionOf({{5, 5, 30, 30}}));
    EXPECT_TRUE(intersected.Equals(RegionOf({{5, 5, 10, 10}})));
}

} // namespace
