#pragma once

#include "media/IRecorderClock.h"

// The system's clocks.
class CSystemRecorderClock final : public IRecorderClock
{
public:
    TimePoint SteadyNow() override { return std::chrono::steady_clock::now(); }
    std::time_t WallNow() override { return std::time(nullptr); }
};
