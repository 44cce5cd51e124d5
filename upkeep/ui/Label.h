#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/Wnd.h"

#include <string>

// A line of text in its own colour and size, left-aligned or centred, with
// no background of its own. The mouse passes through it to the window below,
// so a label inside a caption area still drags the window.
class CLabel : public CWnd
{
public:
    enum class EAlign
    {
        Left,
        Centre,
    };

    BOOL Create(const std::string& text, const RECT& rect, CWnd* parent, UINT id);
    void SetLook(COLORREF colour, int fontPx, EAlign align);

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_colour = RGB(0, 0, 0);
    CFont m_font;
    EAlign m_align = EAlign::Left;
};
