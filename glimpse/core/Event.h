#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

// A worker thread's event: signalled or not, with manual reset (stays
// signalled until Reset, wakes every waiter) or auto reset (one successful
// wait consumes the signal). WaitAny waits for the first of several events
// with a time-out, and prefers the lowest index when several are signalled.
// Events outlive every wait on them.
class CEvent
{
public:
    enum class ResetMode
    {
        Manual,
        Auto,
    };

    // WaitAny results beside an event's index.
    static constexpr int WAIT_TIMEOUT = -1;
    static constexpr int WAIT_FAILED = -2; // no events, or a null one
    static constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFF;

    explicit CEvent(ResetMode reset, bool signalled = false);
    ~CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // Whether the event is signalled, without consuming an auto-reset signal.
    bool IsSet() const;

    // Waits up to timeoutMs (INFINITE_WAIT: without limit) for the event;
    // true when it was signalled.
    bool Wait(std::uint32_t timeoutMs);
    // The index of the first signalled event (consuming an auto-reset
    // signal), WAIT_TIMEOUT or WAIT_FAILED.
    static int WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs);

private:
    // One waiting thread; every event it waits on wakes it.
    struct Waiter
    {
        std::mutex lock;
        std::condition_variable wake;
        bool woken = false;
    };

    bool TryConsume();
    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);

    const bool m_manualReset;
    mutable std::mutex m_lock; // guards m_signalled and m_waiters; taken before a waiter's lock
    bool m_signalled = false;
    std::vector<Waiter*> m_waiters;
};
