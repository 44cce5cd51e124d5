#include "skin/SwallowEnterEscape.h"

#include "framework/window/Messages.h"

BOOL SwallowEnterEscape(const MSG* msg)
{
    return msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
               ? TRUE
               : FALSE;
}
