#pragma once

// The markup engine's operations as the controls use them: parse a markup
// text for a context, measure, arrange and render the tree on a painter,
// walk the visual children and change properties between paints.

#include "framework/gfx/GfxTypes.h"
#include "markup/MarkupContext.h"
#include "markup/MarkupElement.h"

#include <QRect>
#include <QSize>

#include <string>
#include <string_view>

class QPainter;

namespace markup {

// A target for rendering: a painter on any surface (a window's paint DC, a
// list item's DC, a memory DC, an image). Without a painter it only measures.
struct DrawingContext
{
    QPainter* painter = nullptr;
};

DrawingContext MeasuringContext();

// The root of the tree with one reference, or null when the text does not parse.
CMarkupElement* Parse(CMarkupContext& context, std::string_view utf8);
// Drops one reference; the tree goes with the last.
void Release(CMarkupElement* element);

// Lays the tree out for the available size and returns its desired size
// (also DesiredSize() afterwards).
QSize Measure(CMarkupElement* element, DrawingContext& dc, int availableWidth, int availableHeight);
// Places the tree in a rectangle; rendering clips the root to it.
void Arrange(CMarkupElement* element, const QRect& rect);
void Render(CMarkupElement* element, DrawingContext& dc);
void FillRect(DrawingContext& dc, const QRect& rect, COLORREF colour);

// Visual children: a panel's children in document order, a border's child.
int VisualChildCount(const CMarkupElement* element);
CMarkupElement* VisualChild(const CMarkupElement* element, int index);

void SetWidth(CMarkupElement* element, int width);
void SetHeight(CMarkupElement* element, int height);
void SetText(CMarkupElement* textBlock, std::string_view utf8);
void SetSource(CMarkupElement* image, std::string_view fileUrlOrPath);
void SetBackground(CMarkupElement* element, COLORREF colour);
void SetForeground(CMarkupElement* element, COLORREF colour);

// Escapes & < > ' " so that outside text (user, file or network text) put
// into a markup string stays text.
std::string MarkupEscape(std::string_view text);

} // namespace markup
