#include "framework/gfx/Rgn.h"

#include "framework/gfx/GfxQt.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygon>

namespace {

constexpr int COORD_LIMIT = 32767;

int ClampCoord(int value)
{
    return std::clamp(value, -COORD_LIMIT, COORD_LIMIT);
}

QRect NormalisedRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(ClampCoord(left), ClampCoord(top)), QPoint(ClampCoord(right) - 1, ClampCoord(bottom) - 1))
        .normalized();
}

int RegionType(const QRegion& region)
{
    if (region.isEmpty()) {
        return NULLREGION;
    }
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    m_region = (right <= left || bottom <= top) ? QRegion() : QRegion(NormalisedRect(left, top, right, bottom));
    return true;
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) {
        m_region = QRegion();
        return true;
    }
    m_region = QRegion(NormalisedRect(left, top, right, bottom), QRegion::Ellipse);
    return true;
}

bool CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (right <= left || bottom <= top) {
        m_region = QRegion();
        return true;
    }
    const QRect rect = NormalisedRect(left, top, right, bottom);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height()), std::max(0, ellipseWidth) / 2.0,
                        std::max(0, ellipseHeight) / 2.0);
    m_region = QRegion(path.toFillPolygon().toPolygon());
    return true;
}

bool CRgn::CreateFromColourKey(const QImage& image, COLORREF key)
{
    m_region = QRegion();
    if (image.isNull()) {
        return false;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int runStart = -1;
        for (int x = 0; x <= argb.width(); ++x) {
            const bool keep = x < argb.width() && qAlpha(line[x]) != 0 && (line[x] & 0xFFFFFF) != (keyRgb & 0xFFFFFF);
            if (keep && runStart < 0) {
                runStart = x;
            } else if (!keep && runStart >= 0) {
                m_region += QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    return true;
}

int CRgn::CombineRgn(const CRgn& first, const CRgn& second, int mode)
{
    switch (mode) {
    case RGN_AND:
        m_region = first.m_region.intersected(second.m_region);
        break;
    case RGN_OR:
        m_region = first.m_region.united(second.m_region);
        break;
    case RGN_XOR:
        m_region = first.m_region.xored(second.m_region);
        break;
    case RGN_DIFF:
        m_region = first.m_region.subtracted(second.m_region);
        break;
    case RGN_COPY:
        m_region = first.m_region;
        break;
    default:
        return RGN_ERROR;
    }
    return RegionType(m_region);
}

int CRgn::GetRgnBox(RECT* box) const
{
    if (box != nullptr) {
        *box = m_region.isEmpty() ? CRect() : FromQRect(m_region.boundingRect());
    }
    return RegionType(m_region);
}
