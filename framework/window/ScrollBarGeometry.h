#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/window/WindowTypes.h"

// The parts of a drawn scroll bar and where they lie. A bar is a strip with
// an arrow button at each end and the track between them; the thumb's
// length shows the page against the range and its place the position.
// Pure arithmetic, in the coordinates of the bar's rectangle.
enum class EScrollBarPart
{
    None,
    LineUp, // the arrow at the top (left)
    PageUp, // the track before the thumb
    Thumb,
    PageDown, // the track after the thumb
    LineDown, // the arrow at the bottom (right)
};

class CScrollBarGeometry
{
public:
    static constexpr int MIN_THUMB_PX = 8;

    // bar: the bar's rectangle; vertical: the bar runs top to bottom;
    // state: its range, page and position (position: where to draw the thumb).
    CScrollBarGeometry(const CRect& bar, bool vertical, const SCROLLINFO& state, int position);

    CRect Bar() const { return m_bar; }
    CRect ArrowUp() const;
    CRect ArrowDown() const;
    CRect Track() const;
    // Empty when the thumb does not fit or nothing scrolls.
    CRect Thumb() const;
    EScrollBarPart PartAt(CPoint point) const;
    // The position that puts the thumb's leading edge this many pixels into the track.
    int PositionForThumbOffset(int offset) const;
    // The highest position: nMax - nPage + 1 (nMax with no page), at least nMin.
    static int HighestPosition(const SCROLLINFO& state);
    // Whether the range is larger than the page, so the bar has something to scroll.
    static bool Scrolls(const SCROLLINFO& state);

private:
    int Length() const { return m_vertical ? m_bar.Height() : m_bar.Width(); }
    int ArrowLength() const;
    int ThumbLength() const;
    // A span along the bar (offsets from its start) as a rectangle.
    CRect Span(int from, int to) const;

    CRect m_bar;
    bool m_vertical;
    SCROLLINFO m_state;
    int m_position;
};
