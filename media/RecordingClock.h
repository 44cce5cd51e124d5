#pragma once

#include "media/IRecorderClock.h"

#include <cstdint>
#include <mutex>

// Recording time: the time since the start minus every pause, in
// milliseconds of the steady clock. The running pause counts as paused. Safe
// to read from the capture thread while the GUI thread pauses and resumes.
class CRecordingClock
{
public:
    explicit CRecordingClock(IRecorderClock& clock) : m_clock(clock) {}

    void Start();
    void Pause();
    void Resume();
    // Stops the clock where it is; RecordedMs keeps that value afterwards.
    void Freeze();

    std::int64_t RecordedMsAt(IRecorderClock::TimePoint now) const;
    std::int64_t RecordedMs() const { return RecordedMsAt(m_clock.SteadyNow()); }
    std::int64_t RecordedSeconds() const { return RecordedMs() / 1000; }
    std::int64_t PausedMs() const;

    IRecorderClock& Clock() const { return m_clock; }

private:
    IRecorderClock& m_clock;
    mutable std::mutex m_lock; // guards the fields below
    IRecorderClock::TimePoint m_start{};
    IRecorderClock::TimePoint m_pauseStart{};
    IRecorderClock::TimePoint m_frozenAt{};
    std::int64_t m_pausedMs = 0;
    bool m_paused = false;
    bool m_frozen = false;
};
