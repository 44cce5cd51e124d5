#pragma once

#include "glimpse/core/Event.h"

#include <cstdint>
#include <span>

// The time and the timed waits of the capture control's worker threads. A
// worker takes both from one clock, so tests can run it on fake time.
//
// Times are milliseconds on a monotonic clock as unsigned 32-bit values that
// wrap after about 49.7 days; take differences with ElapsedMs only.
class IClock
{
public:
    virtual ~IClock() = default;

    virtual std::uint32_t NowMs() = 0;
    // CEvent::WaitAny, with the time-out measured on this clock.
    virtual int WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs) = 0;
};

// Milliseconds from start to now, correct across a wrap of the 32-bit clock.
inline std::uint32_t ElapsedMs(std::uint32_t nowMs, std::uint32_t startMs)
{
    return nowMs - startMs;
}
