#pragma once

#include "skin/EditRename.h"

#include "framework/window/Wnd.h"

// The rename box alone, for the tests that drive it through the X server: a
// small window captioned "skindemo" holding one CEditRename with the focus.
// When the box reports Enter (WM_RENAME_ENTER), the window prints the box's
// text and a newline to standard output and ends the message loop with 0.
class CRenameEditWindow : public CWnd
{
public:
    static constexpr const char* CAPTION = "skindemo";

    ~CRenameEditWindow() override;

    // Creates the window and the box and gives the box the focus.
    BOOL Create();
    CEditRename& Edit() { return m_edit; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CEditRename m_edit;
};
