#pragma once

#include "media/IRecorderClock.h"

#include <atomic>
#include <chrono>

// A clock that moves only when the test says so.
class CFakeRecorderClock final : public IRecorderClock
{
public:
    TimePoint SteadyNow() override { return TimePoint(std::chrono::milliseconds(m_steadyMs.load())); }
    std::time_t WallNow() override { return m_wall; }

    void AdvanceMs(std::int64_t ms) { m_steadyMs += ms; }
    void SetWall(std::time_t wall) { m_wall = wall; }

private:
    std::atomic<std::int64_t> m_steadyMs{1'000'000};
    std::time_t m_wall = 0;
};
