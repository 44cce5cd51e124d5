#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/window/Wnd.h"

#include <string>

// The layout the programs' message boxes share: the icon pictures, the
// buttons' default captions and places, the placement of a box the caller
// sized and the caption strip that drags it. Each program's box keeps its own
// template, minimum size and button look.
class CMessageBoxLayout
{
public:
    static constexpr int LAYOUT_OK = 0;
    static constexpr int LAYOUT_OK_CANCEL = 1;
    static constexpr int BUTTON_WIDTH = 93;
    static constexpr int BUTTON_HEIGHT = 31;
    // The buttons' tops lie this far above the bottom edge; their left edges
    // this far left of the right edge.
    static constexpr int BUTTON_TOP_FROM_BOTTOM = 43;
    static constexpr int RIGHT_BUTTON_FROM_RIGHT = 106;
    static constexpr int LEFT_BUTTON_FROM_RIGHT = 205;
    static constexpr int CAPTION_STRIP_HEIGHT = 40;

    enum class EButtonPlace
    {
        Right,
        Left
    };

    // The picture of an icon value in images/: 0 done, 1 to 3 alert, any
    // other value none (empty).
    static std::string PictureName(int icon);
    // The OK button's caption: the given text, else "确定" alone or "是"
    // beside Cancel.
    static std::string OkCaption(const std::string& given, int layout);
    // The Cancel button's caption: the given text, else "否".
    static std::string CancelCaption(const std::string& given);
    // The rectangle of a button in a width x height box.
    static CRect ButtonRect(int boxWidth, int boxHeight, EButtonPlace place);
    // Centres a box whose caller set a size of at least the minimum (and
    // keeps that size); otherwise width and height become the box's client
    // size. The client rectangle afterwards.
    static CRect PlaceBox(CWnd& box, int& width, int& height, CSize minimum);
    // For WM_NCHITTEST: whether the screen point lies in the caption strip of
    // a box of the given width.
    static bool InCaptionStrip(CWnd& box, LPARAM lParam, int boxWidth);
};
