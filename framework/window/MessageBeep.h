#pragma once

#include "framework/window/WindowTypes.h"

// Sounds the desktop's bell; the type (MB_OK, MB_ICONERROR, ...) names the
// kind of event, which the bell does not tell apart. FALSE without the GUI
// application.
BOOL MessageBeep(UINT type);
