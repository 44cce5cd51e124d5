#include "trimmer/ui/ListBarGeometry.h"

#include <algorithm>

namespace trimmer {

CRect SListBarGeometry::Track() const
{
    return CRect(client.right - barWidth, client.top, client.right, client.bottom);
}

CRect SListBarGeometry::Thumb() const
{
    if (!Shown()) {
        return CRect();
    }
    const CRect track = Track();
    const int visible = VisibleRows();
    const int length = std::max(8, visible * track.Height() / rowCount);
    const int top = track.top + (track.Height() - length) * topIndex / (rowCount - visible);
    CRect thumb(track.left, top, track.right, top + length);
    thumb.DeflateRect(1, 1);
    return thumb;
}

int SListBarGeometry::DraggedTop(int startTop, int dy) const
{
    const int room = Track().Height() - (Thumb().Height() + 2);
    const int range = rowCount - VisibleRows();
    if (room <= 0 || range <= 0) {
        return topIndex;
    }
    return std::clamp(startTop + dy * range / room, 0, range);
}

int SListBarGeometry::PagedTop(int y) const
{
    const int page = std::max(1, VisibleRows());
    return std::max(0, topIndex + (y < Thumb().top ? -page : page));
}

bool SListBarGeometry::OnThumb(int y) const
{
    const CRect thumb = Thumb();
    return y >= thumb.top - 1 && y < thumb.bottom + 1;
}

} // namespace trimmer
