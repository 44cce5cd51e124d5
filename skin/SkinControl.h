#pragma once

#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/window/WindowTypes.h"

// Mix-in base of the image-skinned controls (combo box parts, popup menu):
// their font, six colours and an optional copy of the parent's background
// for transparent painting.
class ISkinControl
{
public:
    ISkinControl() = default;
    virtual ~ISkinControl();
    ISkinControl(const ISkinControl&) = delete;
    ISkinControl& operator=(const ISkinControl&) = delete;

    // The dialog font with face "微软雅黑" at a 12-pixel character height.
    // Throws the text "创建字体失败" when the font cannot be made.
    void CreateUIFont();

    // Copies the window's rectangle (in its parent's client coordinates) from
    // the parent background DC to (0, 0) of the target.
    void DrawParentBackground(HWND hwnd, CDC* dc) const;

    CDC* m_parentBackgroundDC = nullptr;
    int m_parentBackgroundFlag = 0;
    CFont m_font;
    COLORREF m_colour1 = RGB(128, 128, 128);
    COLORREF m_normalTextColour = RGB(68, 68, 68);
    COLORREF m_selectedTextColour = RGB(255, 255, 255);
    COLORREF m_disabledTextColour = RGB(128, 128, 128);
    COLORREF m_readOnlyTextColour = RGB(68, 68, 68);
    COLORREF m_borderColour = RGB(200, 200, 200);
};
