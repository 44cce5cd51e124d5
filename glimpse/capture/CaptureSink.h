#pragma once

#include "framework/window/ThreadMessageQueue.h"
#include "framework/window/WindowTypes.h"

class IScreenBackend;

// The capture thread's sink: the message queue that Flarebox, the control
// thread and the display post to, with the frame timer (id 1) and the
// display-changed flag. Display changes reach it as WM_DISPLAYCHANGE: the
// queue's wait also wakes on the backend's event descriptor (the capture's X
// connection), and every look at the queue first turns the display events
// that arrived into that message.
//
// Everything here is for the capture thread; other threads only post to
// Handle().
class CCaptureSink
{
public:
    static constexpr UINT_PTR FRAME_TIMER_ID = 1;

    explicit CCaptureSink(IScreenBackend& backend);
    CCaptureSink(const CCaptureSink&) = delete;
    CCaptureSink& operator=(const CCaptureSink&) = delete;

    // The queue's handle; null when the queue could not be set up.
    HWND Handle() const { return m_queue.GetSafeHwnd(); }

    void StartFrameTimer(UINT intervalMs);

    // Takes the first waiting message out; false when none waits.
    bool Peek(MSG& msg);
    // Sleeps until a message waits, a display event arrives or timeoutMs
    // (CThreadMessageQueue::WAIT_FOREVER: no limit) has passed; true when a
    // message waits.
    bool Wait(int timeoutMs);

    // The sink's own handling of a message the capture does not handle
    // itself: WM_DISPLAYCHANGE sets the display-changed flag; everything
    // else (the timer, system messages, copy rectangles) is ignored.
    LRESULT Dispatch(const MSG& msg);

    // Whether the display changed since the last call; clears the flag.
    bool TakeDisplayChanged();

    // Ends the timer and the queue; messages still waiting are dropped and
    // their payloads freed.
    void Close();

private:
    void PostDisplayEvents();

    IScreenBackend& m_backend;
    CThreadMessageQueue m_queue;
    bool m_displayChanged = false;
};
