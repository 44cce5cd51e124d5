#pragma once

#include "framework/gfx/GfxTypes.h"

#include <QColor>
#include <QPoint>
#include <QRect>

// Conversions between the layer's values and Qt's. Used inside the framework
// only; the windows above it never see a Qt type.
inline QRect ToQRect(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

inline CRect FromQRect(const QRect& rect)
{
    return CRect(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
}

inline QPoint ToQPoint(const POINT& point)
{
    return QPoint(point.x, point.y);
}
inline CPoint FromQPoint(const QPoint& point)
{
    return CPoint(point.x(), point.y());
}

inline QColor ToQColor(COLORREF colour, int alpha = 255)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha);
}

inline COLORREF FromQColor(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}
