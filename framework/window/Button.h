#pragma once

#include "framework/window/Wnd.h"

// A push button: it captures the mouse while pressed and sends BN_CLICKED
// to its parent when the button is released over it. BS_OWNERDRAW buttons
// are drawn by their parent through WM_DRAWITEM.
class CButton : public CWnd
{
public:
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, text, style, rect, parent, id);
    }
    bool IsPressed() const { return m_pressed; }

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Click();
    void Paint();

    bool m_pressed = false;
    bool m_tracking = false;
};
