#include "lectern/app/MulChapterRowGeometry.h"

namespace {

constexpr int SPOT_TOP = 11;
constexpr int SPOT_BOTTOM = 29;
constexpr int FIRST_SPOT_LEFT = 218;
constexpr int SECOND_SPOT_LEFT = 248;
constexpr int THIRD_SPOT_LEFT = 274;
constexpr int SPOT_WIDTH = 18;

bool InSpot(const CPoint& point, int left)
{
    return point.x >= left && point.x <= left + SPOT_WIDTH && point.y >= SPOT_TOP && point.y <= SPOT_BOTTOM;
}

} // namespace

int CMulChapterRowGeometry::RowFromPoint(int y, int top)
{
    return y < 0 ? -1 : top + y / ROW_HEIGHT;
}

CPoint CMulChapterRowGeometry::PointInRow(const CPoint& point)
{
    return CPoint(point.x, point.y % ROW_HEIGHT);
}

CMulChapterRowGeometry::EArea CMulChapterRowGeometry::HitArea(const CPoint& inRow, bool courseRow)
{
    if (InSpot(inRow, FIRST_SPOT_LEFT))
        return courseRow ? EArea::Watch : EArea::Cut;
    if (InSpot(inRow, SECOND_SPOT_LEFT))
        return courseRow ? EArea::Publish : EArea::Watch;
    if (courseRow && InSpot(inRow, THIRD_SPOT_LEFT))
        return EArea::Arrow;
    return EArea::None;
}
