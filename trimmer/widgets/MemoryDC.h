#pragma once

#include "skin/MemDCEx.h"

namespace trimmer {

// An off-screen surface over a rectangle of a target DC (its clip box when
// the rectangle is empty), drawn in the target's coordinates and copied back
// when it goes: the framework's memory DC, started white.
class CMemoryDC : public CMemDCEx
{
public:
    CMemoryDC(const RECT& rect, CDC* target) : CMemDCEx(RGB(255, 255, 255), rect, target) {}
};

} // namespace trimmer
