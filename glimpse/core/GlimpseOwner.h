#pragma once

#include "glimpse/core/ScreenRect.h"

#include <cstdint>
#include <string_view>

// Frees the payload that a posted message carries in its wParam. It has the
// shape of the window layer's payload deleter (framework/window/WindowTypes.h),
// so the control hands it on to its window's queue as it is.
using GlimpsePayloadDeleter = void (*)(std::uintptr_t wParam, std::intptr_t lParam);

// The control that owns a capture graph, as its nodes see it. Nodes call it
// from any thread: the capture thread, network threads and filter workers
// report errors and post messages (GlimpseMessages.h) through it, and never
// call the host directly.
class IGlimpseOwner
{
public:
    // Replaces the control's last-error text (UTF-8). A later success never
    // clears it.
    virtual void SetLastError(std::string_view text) = 0;

    // Posts message to the control's thread and returns whether it was posted.
    // With a deleter, wParam is a payload (a counted record reference, a heap
    // text) that the post takes over in every case: when the message cannot
    // be posted, or is dropped before it is handled, the owner frees it with
    // deleter(wParam); otherwise the receiver frees it after handling. The
    // poster never touches the payload again.
    virtual bool PostToControl(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                               GlimpsePayloadDeleter deleter) = 0;

    // Any thread: the rectangle of the screen the graph's live capture
    // records, empty without a live capture or while it captures nothing.
    virtual ScreenRect CaptureRect() const = 0;

protected:
    ~IGlimpseOwner() = default;
};
