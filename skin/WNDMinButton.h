#pragma once

#include "skin/MarkupButton.h"

// The minimise button of a window's title strip: a 16 x 16 picture that lights
// up while the pointer is over it. A click sends WM_SYSCOMMAND with
// SC_MINIMIZE to the parent, so the parent is minimised before the click's
// handling returns.
class CWNDMinButton : public CMarkupButton
{
public:
    ~CWNDMinButton() override;

    // Shows the hovered look or the normal one and has the parent repaint behind it.
    void UpdateMarkup(bool hovered);
    bool IsHovered() const { return m_hovered; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_hovered = false;
};
