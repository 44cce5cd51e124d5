#pragma once

#include "framework/window/WindowTypes.h"

#include <chrono>
#include <memory>
#include <thread>

// One installed hook of Flarebox.so: a thread with its own X connection that
// posts drawn rectangles (DAMAGE on the root window) and pointer changes
// (polled) to one sink. See Flarebox.h for what it posts.
//
// The thread's state is shared with it, so a thread that does not end within
// the stop bound (an X server that stopped answering) is let go instead of
// holding up its caller; it posts nothing after Stop.
class CFlareboxHook
{
public:
    struct SMessages
    {
        UINT drawRect = 0;
        UINT mouse = 0;
    };

    // The hook, running; null when the display cannot be opened, lacks DAMAGE
    // or XFIXES, or the thread cannot start.
    static std::unique_ptr<CFlareboxHook> Start(HWND sink, const SMessages& messages);

    // Stops the thread (Stop with the default bound).
    ~CFlareboxHook();
    CFlareboxHook(const CFlareboxHook&) = delete;
    CFlareboxHook& operator=(const CFlareboxHook&) = delete;

    // Ends the thread and joins it; a thread still busy after bound is
    // detached. True when it was joined.
    bool Stop(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

private:
    class CState;

    CFlareboxHook(std::shared_ptr<CState> state, std::thread thread);

    std::shared_ptr<CState> m_state;
    std::thread m_thread;
};
