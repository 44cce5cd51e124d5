#include "framework/window/ScrollBarGeometry.h"

#include <algorithm>
#include <cstdint>

CScrollBarGeometry::CScrollBarGeometry(const CRect& bar, bool vertical, const SCROLLINFO& state, int position)
    : m_bar(bar), m_vertical(vertical), m_state(state), m_position(position)
{
}

int CScrollBarGeometry::HighestPosition(const SCROLLINFO& state)
{
    const int page = static_cast<int>(std::min<UINT>(state.nPage, 0x7FFFFFFF));
    return std::max(state.nMin, page > 0 ? state.nMax - page + 1 : state.nMax);
}

bool CScrollBarGeometry::Scrolls(const SCROLLINFO& state)
{
    return HighestPosition(state) > state.nMin;
}

int CScrollBarGeometry::ArrowLength() const
{
    const int thickness = m_vertical ? m_bar.Width() : m_bar.Height();
    return std::min(thickness, Length() / 2);
}

CRect CScrollBarGeometry::Span(int from, int to) const
{
    if (m_vertical) {
        return CRect(m_bar.left, m_bar.top + from, m_bar.right, m_bar.top + to);
    }
    return CRect(m_bar.left + from, m_bar.top, m_bar.left + to, m_bar.bottom);
}

CRect CScrollBarGeometry::ArrowUp() const
{
    return Span(0, ArrowLength());
}

CRect CScrollBarGeometry::ArrowDown() const
{
    return Span(Length() - ArrowLength(), Length());
}

CRect CScrollBarGeometry::Track() const
{
    return Span(ArrowLength(), Length() - ArrowLength());
}

int CScrollBarGeometry::ThumbLength() const
{
    const int track = Length() - 2 * ArrowLength();
    if (!Scrolls(m_state) || track <= 0) {
        return 0;
    }
    const std::int64_t range = static_cast<std::int64_t>(m_state.nMax) - m_state.nMin + 1;
    const int thickness = m_vertical ? m_bar.Width() : m_bar.Height();
    const int length =
        m_state.nPage == 0
            ? thickness
            : static_cast<int>(static_cast<std::int64_t>(track) * m_state.nPage / std::max<std::int64_t>(1, range));
    const int thumb = std::max(MIN_THUMB_PX, length);
    return thumb > track ? 0 : thumb;
}

CRect CScrollBarGeometry::Thumb() const
{
    const int thumb = ThumbLength();
    if (thumb == 0) {
        return CRect();
    }
    const int travel = Length() - 2 * ArrowLength() - thumb;
    const std::int64_t span = static_cast<std::int64_t>(HighestPosition(m_state)) - m_state.nMin;
    const std::int64_t offset = std::clamp<std::int64_t>(static_cast<std::int64_t>(m_position) - m_state.nMin, 0, span);
    const int start = ArrowLength() + static_cast<int>(travel * offset / std::max<std::int64_t>(1, span));
    return Span(start, start + thumb);
}

EScrollBarPart CScrollBarGeometry::PartAt(CPoint point) const
{
    if (!m_bar.PtInRect(point)) {
        return EScrollBarPart::None;
    }
    if (ArrowUp().PtInRect(point)) {
        return EScrollBarPart::LineUp;
    }
    if (ArrowDown().PtInRect(point)) {
        return EScrollBarPart::LineDown;
    }
    const CRect thumb = Thumb();
    if (thumb.IsRectEmpty()) {
        return EScrollBarPart::None;
    }
    if (thumb.PtInRect(point)) {
        return EScrollBarPart::Thumb;
    }
    const bool before = m_vertical ? point.y < thumb.top : point.x < thumb.left;
    return before ? EScrollBarPart::PageUp : EScrollBarPart::PageDown;
}

int CScrollBarGeometry::PositionForThumbOffset(int offset) const
{
    const int thumb = ThumbLength();
    const int travel = Length() - 2 * ArrowLength() - thumb;
    if (thumb == 0 || travel <= 0) {
        return m_state.nMin;
    }
    const std::int64_t span = static_cast<std::int64_t>(HighestPosition(m_state)) - m_state.nMin;
    const std::int64_t clamped = std::clamp(offset, 0, travel);
    // Rounded to the nearest position, so a thumb dropped where a position
    // draws it stays there.
    return m_state.nMin + static_cast<int>((clamped * span + travel / 2) / travel);
}
