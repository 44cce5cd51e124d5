#pragma once

// The engine's own entry points on Qt's types, for the engine's code, its
// tests and its benchmark: a drawing context is a QPainter on any surface.
// Code outside the engine uses Markup.h, which speaks the layer's types.

#include "markup/Markup.h"
#include "markup/MarkupElement.h"

#include <QRect>
#include <QSize>

class QPainter;

namespace markup {

// A target for rendering: a painter on any surface. Without a painter it
// only measures.
struct DrawingContext
{
    QPainter* painter = nullptr;
};

DrawingContext MeasuringContext();

// Desired size for the available size (also DesiredSize() afterwards).
QSize Measure(CMarkupElement* element, DrawingContext& dc, int availableWidth, int availableHeight);
void Arrange(CMarkupElement* element, const QRect& rect);
void Render(CMarkupElement* element, DrawingContext& dc);
void FillRect(DrawingContext& dc, const QRect& rect, COLORREF colour);

} // namespace markup
