#pragma once

#include "framework/window/WindowTypes.h"

// The registered messages of the capture's sink queue, the same numbers in
// the whole process (RegisterWindowMessage under the names in Flarebox.h):
//
//   drawRect  from Flarebox: wParam left | top << 16, lParam right | bottom
//             << 16, signed 16-bit X root coordinates, right and bottom
//             exclusive
//   copyRect  from Flarebox (never posted by this one); not interpreted
//   mouse     from Flarebox: wParam buttons in bits 0-4, lParam x | y << 16
//   pause     the capture's Pause and Resume (a toggle)
//   quit      the capture thread's stop
//   custom    AddCustomEvent: wParam a heap text (GB18030; FreeHeapText is
//             its deleter), lParam the event type
struct SCaptureMessages
{
    UINT drawRect = 0;
    UINT copyRect = 0;
    UINT mouse = 0;
    UINT pause = 0;
    UINT quit = 0;
    UINT custom = 0;

    // Registered on first use; any thread.
    static const SCaptureMessages& Get();
};
