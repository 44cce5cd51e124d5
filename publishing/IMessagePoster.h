#pragma once

#include "framework/system/MessageTypes.h"

// Where a worker thread posts its messages: the window layer's thread-safe
// PostMessage to one window, behind an interface so that the worker never
// holds a window. Post must be callable from any thread and must not wait for
// the receiver.
class IMessagePoster
{
public:
    virtual ~IMessagePoster() = default;
    // Queues the message; false when it could not be queued (the window is
    // gone), in which case the caller still owns what wParam points to.
    virtual bool Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
