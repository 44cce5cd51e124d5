#pragma once

#include "skin/MarkupButton.h"

#include <string>

// A check box drawn from two 22 x 22 pictures with a caption beside it. A
// click first sends the owner's message (so the owner's handler still sees
// the old state), then toggles; a checked radio button stays checked.
class CStyledCheckButton : public CMarkupButton
{
public:
    ~CStyledCheckButton() override;

    // Stores the state and shows it (the window is hidden and shown again, so
    // the parent repaints under it).
    void SetCheck(BOOL checked);
    BOOL GetCheck() const { return m_checked; }

    // Set by the owner before the first SetCheck. The caption is plain text.
    std::string m_caption = "checkbox";
    UINT m_notifyMessage = 0;
    WPARAM m_notifyWParam = 0;
    LPARAM m_notifyLParam = 0;
    BOOL m_radio = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnLButtonUp();

    BOOL m_checked = FALSE;
};
