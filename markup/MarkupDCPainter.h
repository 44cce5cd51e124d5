#pragma once

#include "markup/Markup.h"

#include <QPainter>

class CDC;

// A markup drawing context on a framework DC (paint DC, list item DC, memory
// DC): a painter with the DC's origin and clip, closed when the object goes.
class CMarkupDCPainter
{
public:
    explicit CMarkupDCPainter(CDC& dc);
    ~CMarkupDCPainter();
    CMarkupDCPainter(const CMarkupDCPainter&) = delete;
    CMarkupDCPainter& operator=(const CMarkupDCPainter&) = delete;

    markup::DrawingContext& Context() { return m_context; }
    bool IsOpen() const { return m_context.painter != nullptr; }

private:
    CDC& m_dc;
    QPainter m_painter;
    markup::DrawingContext m_context;
};
