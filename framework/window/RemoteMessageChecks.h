#pragma once

#include "framework/system/WindowEndpoint.h"

class CWnd;

// Parameter checks for a window's accept list (CWindowEndpoint::Accept) that
// only the window layer can make, because they look at window handles.
class CRemoteMessageChecks
{
public:
    // WM_COMMAND from another program: lParam is 0 (a menu or accelerator
    // command, as a program driving the menus sends it) or the handle of a
    // child of window (a control's notification). Any other number names no
    // window of ours and is refused. The check holds window's handle, not
    // the object, so it stays safe after the window is gone (then it refuses
    // every handle).
    static CWindowEndpoint::ParamCheck Command(const CWnd& window);
};
