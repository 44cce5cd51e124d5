#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

// A repeating timer that belongs to an object instead of a window, for code
// that ticks without a window of its own (the usage-event collector). It
// ticks on the thread that created it, which runs an event loop (the GUI
// thread, or the loop of a program without windows). Like a window's timer,
// late ticks do not pile up: a loop that was busy sees one tick, not a
// backlog. Stopping or destroying it ends the ticks at once; stopping also
// works from inside a tick. NOTE: a tick must not destroy its own timer.
class CTimer
{
public:
    explicit CTimer(std::function<void()> onTick);
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Starts ticking every interval from now; a running timer starts over.
    void Start(std::chrono::milliseconds interval);
    void Stop();
    bool IsActive() const;

private:
    std::function<void()> m_onTick;
    std::unique_ptr<QTimer> m_timer;
};
