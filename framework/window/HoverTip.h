#pragma once

#include "framework/window/Wnd.h"

// A hint window shown above everything while the cursor rests on a control
// (a tool tip or bubble). It takes neither the focus nor the pointer: a
// top-most tool window with WS_EX_NOACTIVATE and WS_EX_TRANSPARENT, so moves,
// clicks and keys go where they would go without it.
//
// While shown it hides by itself when the cursor leaves its hover rectangle
// (checked by a short poll; the owner's mouse-leave handler can ask at once
// with HideIfCursorOutside), after any key or button press the program gets
// (once that input has been delivered), and when the program loses the focus.
// Derived classes decide the place and paint the content (OnPaint).
class CHoverTip : public CWnd
{
public:
    ~CHoverTip() override;

    // Creates the hidden window.
    BOOL CreateTip();

    // The rectangle (screen coordinates) the cursor must stay in.
    void SetHoverRect(const CRect& screenRect) { m_hoverRect = screenRect; }
    const CRect& HoverRect() const { return m_hoverRect; }

    // Shows the window at a rectangle of the screen, top-most and without
    // activation, repaints it and starts watching the cursor.
    void ShowAt(const CRect& screenRect);
    void Hide();
    // Hides the window when the cursor is outside the hover rectangle.
    void HideIfCursorOutside();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints the content; the background is never erased first.
    virtual void OnPaint();

private:
    static constexpr UINT_PTR POLL_TIMER = 1;
    static constexpr UINT POLL_MS = 60;
    // Posted by the input observer, so the window hides after the input is delivered.
    static constexpr UINT WM_HIDE_AFTER_INPUT = WM_USER + 1;

    CRect m_hoverRect;
};
