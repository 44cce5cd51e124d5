#pragma once

#include "framework/window/Wnd.h"

// A static control: shows its text. Without SS_NOTIFY it is transparent to
// the mouse (the window below gets the input), as the dialogs rely on; with
// it, a click sends STN_CLICKED and a double click STN_DBLCLK to the parent.
class CStatic : public CWnd
{
public:
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF)
    {
        return CreateEx(0, text, style, rect, parent, id);
    }

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
