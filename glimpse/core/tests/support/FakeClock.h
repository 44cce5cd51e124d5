#pragma once

#include "glimpse/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

// A clock for tests whose time moves only by Advance. Its timed waits end when
// one of their events is signalled or when Advance has moved the time past
// their time-out. WaitForSleepers lets a test wait until its worker threads
// are parked in such waits with nothing pending (exact for manual-reset
// events, which every filter uses), so each step of a test is deterministic.
class FakeClock : public IClock
{
public:
    explicit FakeClock(std::uint32_t startMs = 100000) : m_nowMs(startMs) {}

    std::uint32_t NowMs() override { return m_nowMs.load(); }
    int WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs) override;

    void Advance(std::uint32_t ms);
    // Waits in real time, up to limit, until at least count threads sleep in
    // WaitAny with none of their events signalled.
    bool WaitForSleepers(int count, std::chrono::milliseconds limit);

private:
    struct Sleeper
    {
        std::vector<CEvent*> events;
        CEvent tick{CEvent::ResetMode::Manual};
        bool asleep = false;
    };

    bool Idle(const Sleeper& sleeper) const;

    std::atomic<std::uint32_t> m_nowMs;
    std::mutex m_lock; // guards m_sleepers and their asleep flags
    std::list<Sleeper> m_sleepers;
};
