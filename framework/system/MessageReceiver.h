#pragma once

#include "framework/system/MessageTypes.h"

// How a message must be handled. Sent: dispatch it at once (a sender may
// wait for the returned value, and pointers in lParam are valid only during
// the call). Posted: nobody waits and the value is ignored, so the window may
// queue it like one of its own posted messages.
enum class EMessageDelivery
{
    Sent,
    Posted,
};

// The door through which the system services hand messages to a window:
// calls from another program (WM_COPYDATA and plain messages), hotkeys
// (WM_HOTKEY), foreground changes and device changes (WM_DEVICECHANGE).
// Every call arrives on the thread whose Qt event loop owns the endpoint or
// the registration, never on a worker thread. A window of the window layer
// implements it by forwarding to its own message dispatch.
class IMessageReceiver
{
public:
    virtual LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) = 0;

protected:
    ~IMessageReceiver() = default;
};
