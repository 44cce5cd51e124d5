#include "lectern/app/CourseRowGeometry.h"

namespace {

struct SArea
{
    CCourseRowGeometry::EArea area;
    CRect rect;
};

constexpr int STRIP_TOP = CCourseRowGeometry::ROW_HEIGHT;
constexpr int STRIP_BOTTOM = CCourseRowGeometry::EXPANDED_HEIGHT;

const SArea STRIP_AREAS[] = {
    {CCourseRowGeometry::EArea::Cut, CRect(15, STRIP_TOP, 79, STRIP_BOTTOM)},
    {CCourseRowGeometry::EArea::Watch, CRect(79, STRIP_TOP, 143, STRIP_BOTTOM)},
    {CCourseRowGeometry::EArea::Publish, CRect(143, STRIP_TOP, 207, STRIP_BOTTOM)},
    {CCourseRowGeometry::EArea::More, CRect(207, STRIP_TOP, 271, STRIP_BOTTOM)},
};

} // namespace

bool CCourseRowGeometry::BelowExpandedTitle(int y, int top, int expanded)
{
    return expanded >= 0 && expanded >= top && y > (expanded - top) * ROW_HEIGHT + ROW_HEIGHT;
}

int CCourseRowGeometry::RowFromPoint(int y, int top, int expanded)
{
    if (BelowExpandedTitle(y, top, expanded)) {
        const int title = (expanded - top) * ROW_HEIGHT + ROW_HEIGHT;
        return y > title + STRIP_HEIGHT ? top + (y - STRIP_HEIGHT) / ROW_HEIGHT : expanded;
    }
    return top + (y - 1) / ROW_HEIGHT;
}

CPoint CCourseRowGeometry::PointInRow(const CPoint& point, int top, int expanded)
{
    const int y = point.y;
    if (BelowExpandedTitle(y, top, expanded)) {
        const int title = (expanded - top) * ROW_HEIGHT + ROW_HEIGHT;
        if (y > title + STRIP_HEIGHT)
            return CPoint(point.x, (y - STRIP_HEIGHT) % ROW_HEIGHT);
        return CPoint(point.x, y - (expanded - top) * ROW_HEIGHT);
    }
    return CPoint(point.x, (y - 1) % ROW_HEIGHT + 1);
}

CCourseRowGeometry::EArea CCourseRowGeometry::HitArea(const CPoint& inRow, int rowWidth, bool expandedRow)
{
    if (CRect(rowWidth - 25, 10, rowWidth - 10, 30).PtInRect(inRow))
        return EArea::Arrow;
    if (!expandedRow)
        return EArea::None;
    for (const SArea& area : STRIP_AREAS) {
        if (area.rect.PtInRect(inRow))
            return area.area;
    }
    return EArea::None;
}
