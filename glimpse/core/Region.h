#pragma once

#include "glimpse/core/ScreenRect.h"

#include <QRegion>

#include <optional>
#include <vector>

using ScreenRectList = std::vector<ScreenRect>;

// A set of screen areas for change tracking: candidate areas, areas to send,
// areas to repaint. Empty means "no region held"; an operation whose result
// covers nothing drops the held region, so an empty result is always "none
// held". The one exception is kept on purpose: AddRect on an empty CRegion
// holds a region even for an empty rectangle, which then covers nothing.
// Rectangles come out in band order: bands top to bottom, left to right within
// a band, non-overlapping.
class CRegion
{
public:
    CRegion() = default;
    virtual ~CRegion() = default;

    void AddRect(const ScreenRect& rect);
    // Nothing happens on an empty region.
    void SubtractRect(const ScreenRect& rect);
    // Returns whether a region was held.
    bool Clear();
    // An empty region becomes a copy of other; an empty other changes nothing.
    void Combine(const CRegion& other);
    // When either region is empty nothing changes: an empty other does not
    // empty this region.
    void Intersect(const CRegion& other);
    // When either region is empty nothing changes.
    void Subtract(const CRegion& other);
    // Appends the rectangles to the caller's list (never clears it first).
    // Returns false for an empty region, else whether the list is non-empty
    // afterwards.
    bool GetRects(ScreenRectList& rects) const;
    // As GetRects for the part of the region inside clip.
    bool GetRectsClipped(ScreenRectList& rects, const ScreenRect& clip) const;
    // True when both are empty, or both hold regions of the same area.
    bool Equals(const CRegion& other) const;

    bool HoldsRegion() const { return m_region.has_value(); }

private:
    void DropIfCoversNothing();

    std::optional<QRegion> m_region;
};
