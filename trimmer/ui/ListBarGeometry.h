#pragma once

#include "framework/gfx/GfxTypes.h"

namespace trimmer {

// Where the slide list's own scroll bar lies: a track of a given width at the
// right of the client area, there only while the rows do not fit, and a
// thumb whose length and place follow the visible share and the top row.
// Pure geometry of one moment; the list makes one from its state.
struct SListBarGeometry
{
    CRect client;
    int barWidth = 8;
    int rowHeight = 40;
    int rowCount = 0;
    int topIndex = 0;

    // Whole rows that fit the client area.
    int VisibleRows() const { return client.Height() / rowHeight; }
    bool Shown() const { return rowCount > VisibleRows(); }
    CRect Track() const;
    // Empty when the bar is not shown; at least 8 pixels long, 1 pixel inside the track.
    CRect Thumb() const;
    // The top row for a thumb dragged dy pixels from where it was at the top row startTop.
    int DraggedTop(int startTop, int dy) const;
    // A click at y on the track outside the thumb pages towards it: the new top row.
    int PagedTop(int y) const;
    // y lies on the thumb (a pixel of slack above and below).
    bool OnThumb(int y) const;
};

} // namespace trimmer
