#pragma once

#include "framework/window/Wnd.h"

#include <optional>

// The drag of the borderless dialogs by their caption strip: a press in the
// strip at the top of the client area moves the window (HTCAPTION).
class CCaptionStripDrag
{
public:
    // For WM_NCHITTEST: HTCAPTION when the screen point lies in the client
    // rectangle (0, 0, width, height); none when the window's default applies.
    static std::optional<LRESULT> HitTest(CWnd& wnd, LPARAM lParam, int width, int height);
};
