#pragma once

#include "framework/window/ScrollBarGeometry.h"

#include <optional>

class CDC;
class CWindowWidget;

// The scroll bars the layer draws for windows that use them
// (CWnd::UseStandardScrollBars): a WS_VSCROLL bar beside the client area (on
// the left with WS_EX_LEFTSCROLLBAR), a WS_HSCROLL bar below it, and the
// corner square between them when both show. Rectangles are in window
// coordinates.
class CStandardScrollBars
{
public:
    static constexpr int THICKNESS_PX = 17;
    static constexpr COLORREF FACE_COLOUR = RGB(240, 240, 240);
    static constexpr COLORREF TRACK_COLOUR = RGB(226, 226, 226);
    static constexpr COLORREF THUMB_COLOUR = RGB(192, 192, 192);
    static constexpr COLORREF PRESSED_COLOUR = RGB(150, 150, 150);
    static constexpr COLORREF GLYPH_COLOUR = RGB(80, 80, 80);
    static constexpr COLORREF DISABLED_GLYPH_COLOUR = RGB(190, 190, 190);
    static constexpr COLORREF EDGE_COLOUR = RGB(160, 160, 160);

    // The bar's rectangle, or none when the window has no such bar.
    static std::optional<CRect> BarRect(const CWindowWidget& widget, int bar);
    // The bar's parts with the thumb where it is drawn now (at the tracked
    // position while the user drags it).
    static std::optional<CScrollBarGeometry> Geometry(const CWindowWidget& widget, int bar);
    // Draws the window's bars and corner into a window DC.
    static void Paint(const CWindowWidget& widget, CDC& dc);

private:
    static void PaintBar(const CWindowWidget& widget, CDC& dc, int bar);
    static void PaintArrow(CDC& dc, const CRect& box, int bar, bool up, bool enabled, bool pressed);
};
