#include "glimpse/core/Region.h"

namespace {

QRect ToQRect(const ScreenRect& rect)
{
    if (rect.IsEmpty())
        return QRect();
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void AppendRects(const QRegion& region, ScreenRectList& rects)
{
    for (const QRect& r : region)
        rects.push_back(ScreenRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

} // namespace

void CRegion::DropIfCoversNothing()
{
    if (m_region && m_region->isEmpty())
        m_region.reset();
}

void CRegion::AddRect(const ScreenRect& rect)
{
    if (!m_region) {
        m_region = QRegion(ToQRect(rect));
        return;
    }
    *m_region += ToQRect(rect);
    DropIfCoversNothing();
}

void CRegion::SubtractRect(const ScreenRect& rect)
{
    if (!m_region)
        return;
    *m_region -= QRegion(ToQRect(rect));
    DropIfCoversNothing();
}

bool CRegion::Clear()
{
    const bool held = m_region.has_value();
    m_region.reset();
    return held;
}

void CRegion::Combine(const CRegion& other)
{
    if (!other.m_region)
        return;
    if (!m_region) {
        m_region = other.m_region;
        return;
    }
    *m_region += *other.m_region;
    DropIfCoversNothing();
}

void CRegion::Intersect(const CRegion& other)
{
    if (!m_region || !other.m_region)
        return;
    *m_region &= *other.m_region;
    DropIfCoversNothing();
}

void CRegion::Subtract(const CRegion& other)
{
    if (!m_region || !other.m_region)
        return;
    *m_region -= *other.m_region;
    DropIfCoversNothing();
}

bool CRegion::GetRects(ScreenRectList& rects) const
{
    if (!m_region)
        return false;
    AppendRects(*m_region, rects);
    return !rects.empty();
}

bool CRegion::GetRectsClipped(ScreenRectList& rects, const ScreenRect& clip) const
{
    if (!m_region)
        return false;
    AppendRects(m_region->intersected(ToQRect(clip)), rects);
    return !rects.empty();
}

bool CRegion::Equals(const CRegion& other) const
{
    if (!m_region && !other.m_region)
        return true;
    if (!m_region || !other.m_region)
        return false;
    return *m_region == *other.m_region;
}
