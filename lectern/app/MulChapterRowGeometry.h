#pragma once

#include "framework/gfx/GfxTypes.h"

// Where the pointer is in the multi-chapter course list: every row, course or
// chapter, is 40 pixels high, and its hot spots are 18-pixel squares at y
// 11-29 of the row: a course row's watch (x 218), publish (248) and arrow
// (274), a chapter row's cut (218) and watch (248).
class CMulChapterRowGeometry
{
public:
    static constexpr int ROW_HEIGHT = 40;

    enum class EArea
    {
        None,
        Watch,
        Publish,
        Arrow,
        Cut,
    };

    // The row under a client y when top is the first visible row (it may lie
    // past the last row); -1 above the list.
    static int RowFromPoint(int y, int top);
    // The point in the coordinates of its row.
    static CPoint PointInRow(const CPoint& point);
    // The hot spot under a point of a row (row coordinates).
    static EArea HitArea(const CPoint& inRow, bool courseRow);
};
