#include "lectern/app/CourseRowGeometry.h"

#include <gtest/gtest.h>

namespace {

using EArea = CCourseRowGeometry::EArea;

TEST(CourseRowGeometryTest, RowsAndRowPointsFollowTheExpandedRow)
{
    struct Case
    {
        const char* what;
        int y;
        int top;
        int expanded;
        int row;
        int yInRow;
    };
    const Case cases[] = {
        {"no expanded row, first row", 1, 0, -1, 0, 1},
        {"no expanded row, last pixel of the first row", 40, 0, -1, 0, 40},
        {"no expanded row, second row", 41, 0, -1, 1, 1},
        {"no expanded row, scrolled by 3", 95, 3, -1, 5, 15},
        {"expanded row above the view", 95, 3, 1, 5, 15},
        {"title row of the expanded row", 30, 0, 0, 0, 30},
        {"strip of the expanded row", 41, 0, 0, 0, 41},
        {"bottom of the strip", 88, 0, 0, 0, 88},
        {"first row below the expanded one", 89, 0, 0, 1, 1},
        {"further below the expanded one", 175, 0, 0, 3, 7},
        {"expanded row inside a scrolled view, its strip", 100, 2, 3, 3, 60},
        {"row above the expanded one in a scrolled view", 30, 2, 3, 2, 30},
        {"expanded row below the view's bottom", 700, 0, 20, 17, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CCourseRowGeometry::RowFromPoint(c.y, c.top, c.expanded), c.row);
        const CPoint inRow = CCourseRowGeometry::PointInRow(CPoint(123, c.y), c.top, c.expanded);
        EXPECT_EQ(inRow.x, 123);
        EXPECT_EQ(inRow.y, c.yInRow);
    }
}

TEST(CourseRowGeometryTest, HotSpotsOfTheArrowAndTheActionStrip)
{
    struct Case
    {
        int x;
        int y;
        bool expanded;
        EArea area;
    };
    const Case cases[] = {
        {277, 10, false, EArea::Arrow}, {291, 29, false, EArea::Arrow}, {276, 20, false, EArea::None},
        {292, 20, false, EArea::None},  {285, 9, false, EArea::None},   {285, 30, false, EArea::None},
        {277, 10, true, EArea::Arrow},  {15, 40, true, EArea::Cut},     {78, 87, true, EArea::Cut},
        {79, 60, true, EArea::Watch},   {142, 60, true, EArea::Watch},  {143, 60, true, EArea::Publish},
        {207, 60, true, EArea::More},   {270, 60, true, EArea::More},   {271, 60, true, EArea::None},
        {14, 60, true, EArea::None},    {100, 88, true, EArea::None},   {100, 39, true, EArea::None},
        {100, 60, false, EArea::None},  {30, 60, false, EArea::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.expanded ? " expanded" : ""));
        EXPECT_EQ(CCourseRowGeometry::HitArea(CPoint(c.x, c.y), 302, c.expanded), c.area);
    }
}

} // namespace
