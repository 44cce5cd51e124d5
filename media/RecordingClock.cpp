#include "media/RecordingClock.h"

#include <algorithm>

namespace {

std::int64_t MsBetween(IRecorderClock::TimePoint from, IRecorderClock::TimePoint to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

void CRecordingClock::Start()
{
    std::lock_guard guard(m_lock);
    m_start = m_clock.SteadyNow();
    m_pauseStart = m_start;
    m_pausedMs = 0;
    m_paused = false;
    m_frozen = false;
}

void CRecordingClock::Pause()
{
    std::lock_guard guard(m_lock);
    if (m_paused || m_frozen)
        return;
    m_pauseStart = m_clock.SteadyNow();
    m_paused = true;
}

void CRecordingClock::Resume()
{
    std::lock_guard guard(m_lock);
    if (!m_paused || m_frozen)
        return;
    m_pausedMs += std::max<std::int64_t>(0, MsBetween(m_pauseStart, m_clock.SteadyNow()));
    m_paused = false;
}

void CRecordingClock::Freeze()
{
    std::lock_guard guard(m_lock);
    if (m_frozen)
        return;
    m_frozenAt = m_clock.SteadyNow();
    m_frozen = true;
}

std::int64_t CRecordingClock::RecordedMsAt(IRecorderClock::TimePoint now) const
{
    std::lock_guard guard(m_lock);
    if (m_frozen)
        now = m_frozenAt;
    std::int64_t paused = m_pausedMs;
    if (m_paused)
        paused += std::max<std::int64_t>(0, MsBetween(m_pauseStart, now));
    return std::max<std::int64_t>(0, MsBetween(m_start, now) - paused);
}

std::int64_t CRecordingClock::PausedMs() const
{
    std::lock_guard guard(m_lock);
    return m_pausedMs;
}
