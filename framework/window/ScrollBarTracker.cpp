#include "framework/window/ScrollBarTracker.h"

#include "framework/window/StandardScrollBars.h"
#include "framework/window/WindowManager.h"
#include "framework/window/WindowWidget.h"

namespace {

CWindowManager& Manager()
{
    return CWindowManager::Instance();
}

int CodeFor(EScrollBarPart part)
{
    switch (part) {
    case EScrollBarPart::LineUp:
        return SB_LINEUP;
    case EScrollBarPart::LineDown:
        return SB_LINEDOWN;
    case EScrollBarPart::PageUp:
        return SB_PAGEUP;
    case EScrollBarPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

// The offset of a window point along the bar from its start.
int Along(const CScrollBarGeometry& geometry, int bar, const QPoint& local)
{
    const CRect track = geometry.Track();
    return bar == SB_VERT ? local.y() - track.top : local.x() - track.left;
}

} // namespace

CScrollBarTracker::CScrollBarTracker()
{
    m_repeat.setSingleShot(false);
    QObject::connect(&m_repeat, &QTimer::timeout, [this] { Repeat(); });
}

bool CScrollBarTracker::Begin(HWND hwnd, int bar, const QPoint& global)
{
    if (IsActive()) {
        return false;
    }
    CWindowWidget* widget = Manager().Find(hwnd);
    if (widget == nullptr || !widget->HasStandardScrollBars() || widget->IsScrollBarDisabled(bar)) {
        return false;
    }
    const std::optional<CScrollBarGeometry> geometry = CStandardScrollBars::Geometry(*widget, bar);
    if (!geometry || !CScrollBarGeometry::Scrolls(widget->Scroll(bar))) {
        return false;
    }
    const QPoint local = widget->mapFromGlobal(global);
    const EScrollBarPart part = geometry->PartAt(CPoint(local.x(), local.y()));
    if (part == EScrollBarPart::None) {
        return false;
    }
    m_hwnd = hwnd;
    m_bar = bar;
    m_part = part;
    m_cursor = global;
    if (part == EScrollBarPart::Thumb) {
        const CRect thumb = geometry->Thumb();
        const CRect track = geometry->Track();
        m_grabOffset =
            Along(*geometry, bar, local) - (bar == SB_VERT ? thumb.top - track.top : thumb.left - track.left);
        SCROLLINFO state = widget->Scroll(bar);
        state.nTrackPos = state.nPos;
        widget->SetScroll(bar, state);
        m_trackPosition = state.nPos;
        Redraw();
        return true;
    }
    Redraw();
    SendScroll(CodeFor(part), 0);
    if (IsActive()) {
        m_repeat.start(FIRST_REPEAT_MS);
    }
    return true;
}

void CScrollBarTracker::Move(const QPoint& global)
{
    m_cursor = global;
    if (m_part != EScrollBarPart::Thumb) {
        return;
    }
    CWindowWidget* widget = Manager().Find(m_hwnd);
    if (widget == nullptr) {
        End();
        return;
    }
    const std::optional<CScrollBarGeometry> geometry = CStandardScrollBars::Geometry(*widget, m_bar);
    if (!geometry) {
        return;
    }
    const int offset = Along(*geometry, m_bar, widget->mapFromGlobal(global)) - m_grabOffset;
    const int position = geometry->PositionForThumbOffset(offset);
    if (position == m_trackPosition) {
        return;
    }
    m_trackPosition = position;
    SCROLLINFO state = widget->Scroll(m_bar);
    state.nTrackPos = position;
    widget->SetScroll(m_bar, state);
    Redraw();
    SendScroll(SB_THUMBTRACK, position);
}

void CScrollBarTracker::Release()
{
    if (!IsActive()) {
        return;
    }
    m_repeat.stop();
    if (m_part == EScrollBarPart::Thumb) {
        SendScroll(SB_THUMBPOSITION, m_trackPosition);
    }
    if (IsActive()) {
        SendScroll(SB_ENDSCROLL, 0);
    }
    End();
}

void CScrollBarTracker::Forget(HWND hwnd)
{
    if (m_hwnd == hwnd) {
        m_repeat.stop();
        m_hwnd = nullptr;
        m_part = EScrollBarPart::None;
    }
}

EScrollBarPart CScrollBarTracker::PressedPart(HWND hwnd, int bar) const
{
    if (hwnd != m_hwnd || bar != m_bar) {
        return EScrollBarPart::None;
    }
    // Arrows and the track look pressed only while the cursor is on them.
    return (m_part == EScrollBarPart::Thumb || PartUnderCursor()) ? m_part : EScrollBarPart::None;
}

bool CScrollBarTracker::PartUnderCursor() const
{
    CWindowWidget* widget = Manager().Find(m_hwnd);
    if (widget == nullptr) {
        return false;
    }
    const std::optional<CRect> rect = CStandardScrollBars::BarRect(*widget, m_bar);
    if (!rect) {
        return false;
    }
    // The thumb where it lies now, not where a drag would draw it.
    const CScrollBarGeometry geometry(*rect, m_bar == SB_VERT, widget->Scroll(m_bar), widget->Scroll(m_bar).nPos);
    const QPoint local = widget->mapFromGlobal(m_cursor);
    return geometry.PartAt(CPoint(local.x(), local.y())) == m_part;
}

void CScrollBarTracker::Repeat()
{
    if (!IsActive()) {
        m_repeat.stop();
        return;
    }
    m_repeat.setInterval(REPEAT_MS);
    if (PartUnderCursor()) {
        SendScroll(CodeFor(m_part), 0);
        Redraw();
    }
}

void CScrollBarTracker::SendScroll(int code, int position)
{
    const HWND hwnd = m_hwnd;
    const UINT message = m_bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    Manager().Send(hwnd, message, MAKEWPARAM(code, position & 0xFFFF), 0);
    if (!Manager().Exists(hwnd)) {
        Forget(hwnd);
    }
}

void CScrollBarTracker::Redraw()
{
    if (CWindowWidget* widget = Manager().Find(m_hwnd)) {
        widget->Invalidate(QRegion(), false, true);
    }
}

void CScrollBarTracker::End()
{
    const HWND hwnd = m_hwnd;
    m_repeat.stop();
    m_part = EScrollBarPart::None;
    if (CWindowWidget* widget = Manager().Find(hwnd)) {
        widget->Invalidate(QRegion(), false, true);
    }
    m_hwnd = nullptr;
}
