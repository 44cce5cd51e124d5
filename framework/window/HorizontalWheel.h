#pragma once

#include "framework/system/MessageTypes.h"

// A turn of a horizontal wheel (or a sideways tilt of a wheel): wParam holds
// the key state in its low word and the signed amount in its high word
// (positive to the right), lParam the pointer's screen position; the window
// under the pointer receives it, as with WM_MOUSEWHEEL.
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
