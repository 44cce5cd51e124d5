#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/gfx/Image.h"

// The viewer's icon, drawn in code: a copy of the viewer lies in every course
// folder on its own, with no picture files beside it, so the icon of its tray
// entry and its About box travels inside the program. An accent square with
// an open page on it.
class CViewerIcon
{
public:
    static constexpr int TRAY_SIZE_PX = 32;

    static CImage Draw(int sizePx = TRAY_SIZE_PX);
    // The second tray icon the frame can switch to: the same page on an orange
    // square.
    static CImage DrawAlternate(int sizePx = TRAY_SIZE_PX);

private:
    static CImage DrawOn(COLORREF background, int sizePx);
};
