#pragma once

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/GfxTypes.h"

#include <cstdint>

class CDC;
class CMarkupElement;

// A markup tree's drawing kept as pixels and copied on later paints. Lists
// repaint the same rows again and again while they scroll, and copying a
// row's pixels costs a fraction of laying out and drawing its text and
// pictures anew. The kept pixels are used only while the tree has not changed
// since (markup::Revision), the row has the same size and the same
// background; anything else draws the tree again and keeps the new pixels.
class CMarkupPicture
{
public:
    // Draws the tree into rect of dc over a background fill, from the kept
    // pixels when they are still right. Leaves the tree measured and arranged
    // in rect, as a direct render would, so hit tests see the row's places.
    void Draw(CMarkupElement* element, CDC& dc, const CRect& rect, COLORREF background);
    // Forgets the kept pixels (frees their memory).
    void Drop();
    bool IsKept() const { return m_bitmap.IsCreated(); }

private:
    bool Matches(const CMarkupElement* element, const CRect& rect, COLORREF background) const;
    void Keep(CMarkupElement* element, const CRect& rect, COLORREF background);

    CBitmap m_bitmap;
    std::uint64_t m_revision = 0;
    COLORREF m_background = 0;
};
