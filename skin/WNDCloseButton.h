#pragma once

#include "skin/MarkupButton.h"

#include <string>

// The close button of a window's title strip: a 16 x 16 cross that lights up
// while the pointer is over it. A click posts WM_CLOSE to the parent.
class CWNDCloseButton : public CMarkupButton
{
public:
    ~CWNDCloseButton() override;

    // Shows the look of the hovered flag and has the parent repaint behind it.
    void UpdateMarkup();
    bool IsHovered() const { return m_hovered; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_hovered = false;
};
