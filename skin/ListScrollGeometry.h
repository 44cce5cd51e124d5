#pragma once

#include <optional>

// The arithmetic of the paged list box's thin scroll bar: where the thumb
// lies in its track and which scroll position a thumb drag reaches. Every
// division is guarded: a zero item height or count, all rows fitting, or a
// thumb as tall as the track give no bar and no drag instead of a division
// by zero.
class CListScrollGeometry
{
public:
    // The thumb never gets shorter than its two 4-pixel caps.
    static constexpr int MIN_THUMB_PX = 8;

    struct SThumb
    {
        int top = 0; // from the track's top
        int height = 0;
    };

    // visible = track height / item height; the thumb is visible x track
    // height / count high and sits at (track - thumb) x position / (count -
    // visible). None when the track, the item height or the count is 0 or
    // when every row fits (count - visible below 1).
    static std::optional<SThumb> Thumb(int trackHeight, int itemHeight, int count, int position);

    // The position a drag by dy pixels reaches from the start position:
    // start + (count + 1 - track / item height) x dy / (track - thumb),
    // clamped to [minimum, maximum]. None when the item height or the count
    // is 0 or the thumb leaves no room to move (track - thumb of 0 or less).
    static std::optional<int> DragPosition(int startPosition, int dy, int trackHeight, int itemHeight, int count,
                                           int thumbHeight, int minimum, int maximum);
};
