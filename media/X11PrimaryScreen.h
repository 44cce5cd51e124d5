#pragma once

#include <string>

// The rectangle of the primary monitor of an X display: the RandR primary
// output's CRTC, or the whole root window when RandR names no primary
// output.
class CX11PrimaryScreen
{
public:
    struct Rect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // display empty means $DISPLAY. False when the display cannot be opened.
    static bool Query(const std::string& display, Rect& rect);
};
