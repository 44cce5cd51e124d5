#pragma once

#include "framework/system/MessageTypes.h"

// Sent before a window moves by the user's hand (a caption drag, the window
// manager's move). lParam: the proposed window rectangle (RECT*, screen
// coordinates), which the handler may change; the window goes to the
// rectangle as the handler left it, and WM_MOVE follows.
constexpr UINT WM_MOVING = 0x0216;
