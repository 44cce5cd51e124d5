#pragma once

#include "framework/window/WindowTypes.h"

// For the PreTranslateMessage of windows that Enter and Esc must not close
// (the countdown, the floating bar, the share dialog): TRUE for a key-down of
// Enter or Esc, which the caller then drops; FALSE for everything else, which
// goes on as usual.
BOOL SwallowEnterEscape(const MSG* msg);
