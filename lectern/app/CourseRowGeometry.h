#pragma once

#include "framework/gfx/GfxTypes.h"

// Where the pointer is in the single-chapter course list: rows are 40 pixels
// high, the expanded row 88 (its 40-pixel title row and its 48-pixel action
// strip). top is the first visible row, expanded the expanded row or -1, y a
// client coordinate of the list.
class CCourseRowGeometry
{
public:
    static constexpr int ROW_HEIGHT = 40;
    static constexpr int STRIP_HEIGHT = 48;
    static constexpr int EXPANDED_HEIGHT = ROW_HEIGHT + STRIP_HEIGHT;

    enum class EArea
    {
        None,
        Arrow,
        Cut,
        Watch,
        Publish,
        More,
    };

    // The row under the pointer (it may lie past the last row).
    static int RowFromPoint(int y, int top, int expanded);
    // The point in the coordinates of that row.
    static CPoint PointInRow(const CPoint& point, int top, int expanded);
    // The hot spot under a point of a row; the action strip's four exist only
    // on the expanded row.
    static EArea HitArea(const CPoint& inRow, int rowWidth, bool expandedRow);

private:
    // True when y lies below the title row of a visible expanded row.
    static bool BelowExpandedTitle(int y, int top, int expanded);
};
