#pragma once

#include "glimpse/core/Clock.h"

#include <cstdint>
#include <deque>
#include <mutex>

// Stops remote-control grants on a render for a while after a run of wrong
// passwords: the fifth wrong password within the window locks grants for
// the lock time, whatever password comes meanwhile.
class CGrantLimiter
{
public:
    static constexpr std::size_t FAILURES = 5;
    static constexpr std::uint32_t WINDOW_MS = 60000;
    static constexpr std::uint32_t LOCK_MS = 60000;

    explicit CGrantLimiter(IClock& clock) : m_clock(clock) {}

    void RecordFailure();
    bool GrantsAllowed();

private:
    IClock& m_clock;
    std::mutex m_lock;
    std::deque<std::uint32_t> m_failures; // times of the recent wrong passwords
    bool m_locked = false;
    std::uint32_t m_lockedAtMs = 0;
};
