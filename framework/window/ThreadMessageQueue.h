#pragma once

#include "framework/window/WindowTypes.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

// PeekMessage: whether the message is taken out of the queue.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// What ended CThreadMessageQueue::Wait.
enum class EQueueWake
{
    Message,    // a message (or a due timer's WM_TIMER) is waiting
    Descriptor, // the wake descriptor is readable (or has failed)
    TimeOut,
};

// The message queue of a worker thread that carries no Qt objects (the
// capture thread, the recording player). The thread that creates it owns it;
// the queue has a handle from the window layer's handle table, so
// ::PostMessage(GetSafeHwnd(), ...) reaches it from any thread, with a
// payload deleter like any post. The owner takes messages out in posted
// order with PeekMessage and sleeps in Wait, which also wakes on one file
// descriptor of the owner's (an X connection) and for its timers.
//
// Payloads: a message taken out with PM_REMOVE belongs to the owner from
// then on (with TakeRecord, TakeHeapText). The queue runs the deleter of a
// message it never hands out: a post after Close (or after the queue is
// gone) returns FALSE having freed it, and Close frees what still waits.
//
// Timers belong to the queue, by id: a due timer puts WM_TIMER (wParam = id)
// at the end of the queue, and while one waits the timer adds no other, like
// a window's timers. They are checked in PeekMessage and Wait.
//
// PeekMessage, Wait, the timers, SetWakeDescriptor and Close are for the
// owning thread only.
class CThreadMessageQueue
{
public:
    static constexpr int WAIT_FOREVER = -1;

    CThreadMessageQueue();
    // Closes the queue.
    ~CThreadMessageQueue();
    CThreadMessageQueue(const CThreadMessageQueue&) = delete;
    CThreadMessageQueue& operator=(const CThreadMessageQueue&) = delete;

    // The handle to post to; null when the queue could not be set up (no
    // wake-up descriptor) or after Close.
    HWND GetSafeHwnd() const { return m_hwnd; }

    // The descriptor Wait also watches for input; -1 for none. The queue
    // never reads or closes it.
    void SetWakeDescriptor(int fd) { m_wakeFd = fd; }

    // Copies the first waiting message into msg; PM_REMOVE also takes it
    // out. FALSE when none waits.
    BOOL PeekMessage(MSG* msg, UINT removeFlags = PM_REMOVE);

    // Returns at once when a message waits; otherwise sleeps until one is
    // posted, a timer is due, the wake descriptor is readable, or timeoutMs
    // (WAIT_FOREVER: no limit) has passed.
    EQueueWake Wait(int timeoutMs);

    // Starts (or restarts, with the new interval) timer id; returns id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    // Stops timer id and removes its waiting WM_TIMER; FALSE for an unknown id.
    BOOL KillTimer(UINT_PTR id);

    // Refuses every later post (FALSE, payload freed), frees the payloads
    // of the messages still waiting and gives the handle up.
    void Close();

private:
    class CState;
    using Clock = std::chrono::steady_clock;
    struct STimer
    {
        Clock::duration interval;
        Clock::time_point due;
    };

    // Queues WM_TIMER for each due timer that has none waiting; returns the
    // time the next timer is due (max when there is none).
    Clock::time_point FireDueTimers(Clock::time_point now);

    std::shared_ptr<CState> m_state;
    HWND m_hwnd = nullptr;
    int m_wakeFd = -1;
    std::map<UINT_PTR, STimer> m_timers;
};

// A message number for name, the same for the same name (letters compared
// without case) in the whole process: 0xC000 upwards. 0 for an empty name or
// when the numbers are used up. Any thread.
UINT RegisterWindowMessage(const std::string& name);
