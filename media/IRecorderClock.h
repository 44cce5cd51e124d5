#pragma once

#include <chrono>
#include <ctime>

// Where the recorder reads the time: a steady clock for frame times and
// recording time (no jumps when the wall clock is set), and the wall clock
// for the creation date written into the presentation XML. Tests drive a
// fake; both methods may be called from any thread.
class IRecorderClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~IRecorderClock() = default;
    virtual TimePoint SteadyNow() = 0;
    virtual std::time_t WallNow() = 0;
};
