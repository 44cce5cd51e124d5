#pragma once

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"

// A memory DC over a rectangle of a target DC, filled with a background
// colour, drawn with the target's coordinates, and copied back to the target
// when it goes (flicker-free painting).
class CMemDCEx : public CDC
{
public:
    // An empty rectangle means the target's clip box.
    CMemDCEx(COLORREF background, const RECT& rect, CDC* target);
    ~CMemDCEx() override;
    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    const CRect& Covered() const { return m_rect; }

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
    bool m_memory = false;
};
