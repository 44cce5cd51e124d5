#pragma once

#include "glimpse/core/Clock.h"

// The real clock: milliseconds of the system's monotonic clock, truncated to
// 32 bits, and real waits.
class CMonotonicClock : public IClock
{
public:
    std::uint32_t NowMs() override;
    int WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs) override;

    // The process's one real clock, for nodes that are given no other.
    static CMonotonicClock& Instance();
};
