#include "framework/window/StandardScrollBars.h"

#include "framework/gfx/Brush.h"
#include "framework/gfx/DC.h"
#include "framework/window/InputRouter.h"
#include "framework/window/WindowWidget.h"

namespace {

constexpr int GLYPH_ROWS = 4;

CRect ClientOf(const CWindowWidget& widget)
{
    const QRect client = widget.ClientRect();
    return CRect(client.left(), client.top(), client.left() + client.width(), client.top() + client.height());
}

} // namespace

std::optional<CRect> CStandardScrollBars::BarRect(const CWindowWidget& widget, int bar)
{
    const CRect client = ClientOf(widget);
    if (bar == SB_VERT && (widget.Style() & WS_VSCROLL)) {
        const int left = (widget.ExStyle() & WS_EX_LEFTSCROLLBAR) ? client.left - THICKNESS_PX : client.right;
        return CRect(left, client.top, left + THICKNESS_PX, client.bottom);
    }
    if (bar == SB_HORZ && (widget.Style() & WS_HSCROLL)) {
        return CRect(client.left, client.bottom, client.right, client.bottom + THICKNESS_PX);
    }
    return std::nullopt;
}

std::optional<CScrollBarGeometry> CStandardScrollBars::Geometry(const CWindowWidget& widget, int bar)
{
    const std::optional<CRect> rect = BarRect(widget, bar);
    if (!rect) {
        return std::nullopt;
    }
    SCROLLINFO state = widget.Scroll(bar);
    if (widget.IsScrollBarDisabled(bar)) {
        state.nMax = state.nMin; // nothing to scroll: no thumb
    }
    const bool dragged =
        CInputRouter::Instance().ScrollTracker().PressedPart(widget.Handle(), bar) == EScrollBarPart::Thumb;
    return CScrollBarGeometry(*rect, bar == SB_VERT, state, dragged ? state.nTrackPos : state.nPos);
}

void CStandardScrollBars::Paint(const CWindowWidget& widget, CDC& dc)
{
    PaintBar(widget, dc, SB_VERT);
    PaintBar(widget, dc, SB_HORZ);
    const std::optional<CRect> vertical = BarRect(widget, SB_VERT);
    const std::optional<CRect> horizontal = BarRect(widget, SB_HORZ);
    if (vertical && horizontal) {
        dc.FillSolidRect(CRect(vertical->left, horizontal->top, vertical->right, horizontal->bottom), FACE_COLOUR);
    }
}

void CStandardScrollBars::PaintBar(const CWindowWidget& widget, CDC& dc, int bar)
{
    const std::optional<CScrollBarGeometry> geometry = Geometry(widget, bar);
    if (!geometry || geometry->Bar().IsRectEmpty()) {
        return;
    }
    const EScrollBarPart pressed = CInputRouter::Instance().ScrollTracker().PressedPart(widget.Handle(), bar);
    const bool enabled = !widget.IsScrollBarDisabled(bar) && CScrollBarGeometry::Scrolls(widget.Scroll(bar));
    dc.FillSolidRect(geometry->Track(), TRACK_COLOUR);
    const CRect thumb = geometry->Thumb();
    if (!thumb.IsRectEmpty() && (pressed == EScrollBarPart::PageUp || pressed == EScrollBarPart::PageDown)) {
        // The pressed side of the track darkens.
        CRect side = geometry->Track();
        const bool before = pressed == EScrollBarPart::PageUp;
        if (bar == SB_VERT) {
            (before ? side.bottom : side.top) = before ? thumb.top : thumb.bottom;
        } else {
            (before ? side.right : side.left) = before ? thumb.left : thumb.right;
        }
        dc.FillSolidRect(side, PRESSED_COLOUR);
    }
    if (!thumb.IsRectEmpty()) {
        CRect inner = thumb;
        inner.DeflateRect(bar == SB_VERT ? 2 : 0, bar == SB_VERT ? 0 : 2);
        dc.FillSolidRect(inner, pressed == EScrollBarPart::Thumb ? PRESSED_COLOUR : THUMB_COLOUR);
    }
    PaintArrow(dc, geometry->ArrowUp(), bar, true, enabled, pressed == EScrollBarPart::LineUp);
    PaintArrow(dc, geometry->ArrowDown(), bar, false, enabled, pressed == EScrollBarPart::LineDown);
}

void CStandardScrollBars::PaintArrow(CDC& dc, const CRect& box, int bar, bool up, bool enabled, bool pressed)
{
    if (box.IsRectEmpty()) {
        return;
    }
    dc.FillSolidRect(box, pressed ? PRESSED_COLOUR : FACE_COLOUR);
    CBrush edge(EDGE_COLOUR);
    dc.FrameRect(box, &edge);
    // A small triangle pointing along the bar, drawn row by row.
    const COLORREF glyph = enabled ? GLYPH_COLOUR : DISABLED_GLYPH_COLOUR;
    const int centreX = box.left + box.Width() / 2;
    const int centreY = box.top + box.Height() / 2;
    for (int row = 0; row < GLYPH_ROWS; ++row) {
        const int half = up ? row : GLYPH_ROWS - 1 - row;
        const int along = row - GLYPH_ROWS / 2;
        if (bar == SB_VERT) {
            dc.FillSolidRect(centreX - half, centreY + along, 2 * half + 1, 1, glyph);
        } else {
            dc.FillSolidRect(centreX + along, centreY - half, 1, 2 * half + 1, glyph);
        }
    }
}
