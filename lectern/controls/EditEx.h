#pragma once

#include "framework/window/Edit.h"

// The text box of the course setting and login dialogs. With its name filter
// on (the course name box) it refuses, with the program's warning, the
// characters a folder name cannot hold: typed, committed by an input method,
// or pasted (a paste is refused whole).
class CEditEx : public CEdit
{
public:
    BOOL m_nameFilter = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
