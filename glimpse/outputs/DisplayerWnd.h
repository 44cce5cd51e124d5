#pragma once

#include "framework/window/Wnd.h"

class CDisplayer;

// The preview's window: it hands painting, layout and input to its
// displayer and minimises instead of closing.
class CDisplayerWnd : public CWnd
{
public:
    explicit CDisplayerWnd(CDisplayer& displayer) : m_displayer(displayer) {}

    // Shows the buttons' tool tips.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDisplayer& m_displayer;
};
