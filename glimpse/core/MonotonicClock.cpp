#include "glimpse/core/MonotonicClock.h"

#include <chrono>

std::uint32_t CMonotonicClock::NowMs()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

int CMonotonicClock::WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs)
{
    return CEvent::WaitAny(events, timeoutMs);
}

CMonotonicClock& CMonotonicClock::Instance()
{
    static CMonotonicClock clock;
    return clock;
}
