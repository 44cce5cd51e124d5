#pragma once

#include "framework/gfx/Bitmap.h"
#include "framework/window/Wnd.h"

// A layered round window with per-pixel alpha, like the floating record button.
class CRoundBadge : public CWnd
{
public:
    static constexpr int SIZE_PX = 96;
    BOOL Open(int x, int y, CWnd* owner);

private:
    CBitmap m_bitmap;
    CDC m_memory;
};
