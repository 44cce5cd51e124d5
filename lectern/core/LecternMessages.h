#pragma once

#include "framework/system/MessageTypes.h"

// Private window messages of the recorder.

// The skinned combo box forwards a right-button release over its drop list to
// its parent (wParam = the item index or -1); no parent needs it.
constexpr UINT WM_SKINCOMBO_NOTIFY = WM_USER + 5;
