#include "markup/MarkupDCPainter.h"

#include "framework/gfx/DC.h"

CMarkupDCPainter::CMarkupDCPainter(CDC& dc) : m_dc(dc)
{
    if (m_dc.OpenPainter(m_painter)) {
        m_context.painter = &m_painter;
    }
}

CMarkupDCPainter::~CMarkupDCPainter()
{
    if (m_context.painter != nullptr) {
        m_painter.end();
        RECT box{};
        m_dc.GetClipBox(&box);
        m_dc.MarkDrawn(box);
    }
}
