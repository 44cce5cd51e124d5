#include "skin/ListScrollGeometry.h"

#include <algorithm>

std::optional<CListScrollGeometry::SThumb> CListScrollGeometry::Thumb(int trackHeight, int itemHeight, int count,
                                                                      int position)
{
    if (trackHeight <= 0 || itemHeight <= 0 || count <= 0) {
        return std::nullopt;
    }
    const int visible = trackHeight / itemHeight;
    if (count - visible < 1) {
        return std::nullopt;
    }
    SThumb thumb;
    const long long height = static_cast<long long>(visible) * trackHeight / count;
    thumb.height = static_cast<int>(std::min<long long>(std::max<long long>(height, MIN_THUMB_PX), trackHeight));
    const long long top =
        static_cast<long long>(trackHeight - thumb.height) * std::max(0, position) / (count - visible);
    thumb.top = static_cast<int>(std::clamp<long long>(top, 0, trackHeight - thumb.height));
    return thumb;
}

std::optional<int> CListScrollGeometry::DragPosition(int startPosition, int dy, int trackHeight, int itemHeight,
                                                     int count, int thumbHeight, int minimum, int maximum)
{
    const int room = trackHeight - thumbHeight;
    if (itemHeight <= 0 || count <= 0 || room <= 0) {
        return std::nullopt;
    }
    const long long rows = static_cast<long long>(count) + 1 - trackHeight / itemHeight;
    const long long position = startPosition + rows * dy / room;
    return static_cast<int>(std::clamp<long long>(position, minimum, std::max(minimum, maximum)));
}
