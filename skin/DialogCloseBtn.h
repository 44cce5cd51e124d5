#pragma once

#include "skin/MarkupButton.h"

// The close cross of a dialog: it lights up only after the pointer has rested
// on it for the hover time, and goes back to normal when the pointer leaves.
// A click posts WM_CLOSE to the parent. Owners call UpdateMarkup(false) after
// placing it and then show it.
class CDialogCloseBtn : public CMarkupButton
{
public:
    ~CDialogCloseBtn() override;

    // Shows the hovered or the normal cross and repaints it at once. For the
    // normal cross the window is hidden first (the caller shows it again), so
    // that the parent repaints what lies under the cross.
    void UpdateMarkup(bool hovered);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
