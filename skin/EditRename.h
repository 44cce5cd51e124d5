#pragma once

#include "framework/gfx/Brush.h"
#include "framework/window/Edit.h"

// The in-place rename box of the course lists: it always refuses the
// characters a folder name cannot hold (typed, committed or pasted, with the
// program's warning), reports Enter to its parent with WM_RENAME_ENTER (the
// key still reaches the edit), and shows its text in RGB(81, 188, 175) on white.
class CEditRename : public CEdit
{
public:
    static constexpr COLORREF TEXT_COLOUR = RGB(81, 188, 175);
    static constexpr COLORREF BACKGROUND_COLOUR = RGB(255, 255, 255);

    const CBrush* CtlColor(CDC* dc, UINT controlType) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CBrush m_background{BACKGROUND_COLOUR};
};
