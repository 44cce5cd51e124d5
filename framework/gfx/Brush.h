#pragma once

#include "framework/gfx/GfxTypes.h"

// A brush a DC can select or fill with: a solid colour or the hollow brush.
class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    bool CreateSolidBrush(COLORREF colour)
    {
        m_colour = colour;
        m_hollow = false;
        return true;
    }
    void DeleteObject() { m_hollow = true; }
    static CBrush Hollow() { return CBrush(); }
    bool IsHollow() const { return m_hollow; }
    COLORREF Colour() const { return m_colour; }

private:
    COLORREF m_colour = 0;
    bool m_hollow = true;
};
