#pragma once

#include "framework/gfx/GfxTypes.h"

#include <QRegion>

class QImage;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;

// A region: a set of pixels built from rectangles, ellipses and rounded
// rectangles. Used for clipping and for window shapes.
class CRgn
{
public:
    CRgn() = default;
    explicit CRgn(const QRegion& region) : m_region(region) {}

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const RECT& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    bool CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    // The pixels of an image whose colour differs from the key (alpha 0 counts as the key too).
    bool CreateFromColourKey(const QImage& image, COLORREF key);
    // The result type (NULLREGION, SIMPLEREGION, COMPLEXREGION).
    int CombineRgn(const CRgn& first, const CRgn& second, int mode);
    void OffsetRgn(int dx, int dy) { m_region.translate(dx, dy); }
    bool PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    int GetRgnBox(RECT* box) const;
    bool IsEmpty() const { return m_region.isEmpty(); }
    void DeleteObject() { m_region = QRegion(); }

    const QRegion& Region() const { return m_region; }

private:
    QRegion m_region;
};
