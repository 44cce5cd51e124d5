#include "glimpse/core/tests/support/FakeClock.h"

#include <algorithm>
#include <thread>

int FakeClock::WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs)
{
    if (events.empty() || std::find(events.begin(), events.end(), nullptr) != events.end())
        return CEvent::WAIT_FAILED;
    const std::uint32_t start = NowMs();
    std::list<Sleeper>::iterator sleeper;
    {
        std::lock_guard lock(m_lock);
        sleeper = m_sleepers.emplace(m_sleepers.end());
        sleeper->events.assign(events.begin(), events.end());
    }
    std::vector<CEvent*> all(events.begin(), events.end());
    all.push_back(&sleeper->tick);
    int result = CEvent::WAIT_TIMEOUT;
    for (;;) {
        result = CEvent::WaitAny(events, 0);
        if (result != CEvent::WAIT_TIMEOUT)
            break;
        if (timeoutMs != CEvent::INFINITE_WAIT && ElapsedMs(NowMs(), start) >= timeoutMs)
            break;
        {
            std::lock_guard lock(m_lock);
            sleeper->asleep = true;
        }
        const int woken = CEvent::WaitAny(all, CEvent::INFINITE_WAIT);
        {
            std::lock_guard lock(m_lock);
            sleeper->asleep = false;
            sleeper->tick.Reset();
        }
        if (woken != static_cast<int>(events.size())) {
            result = woken;
            break;
        }
    }
    std::lock_guard lock(m_lock);
    m_sleepers.erase(sleeper);
    return result;
}

void FakeClock::Advance(std::uint32_t ms)
{
    std::lock_guard lock(m_lock);
    m_nowMs.fetch_add(ms);
    for (Sleeper& sleeper : m_sleepers)
        sleeper.tick.Set();
}

bool FakeClock::Idle(const Sleeper& sleeper) const
{
    if (!sleeper.asleep || sleeper.tick.IsSet())
        return false;
    return std::none_of(sleeper.events.begin(), sleeper.events.end(), [](CEvent* event) { return event->IsSet(); });
}

bool FakeClock::WaitForSleepers(int count, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        {
            std::lock_guard lock(m_lock);
            const auto idle = std::count_if(m_sleepers.begin(), m_sleepers.end(),
                                            [this](const Sleeper& sleeper) { return Idle(sleeper); });
            if (idle >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
