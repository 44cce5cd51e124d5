#pragma once

// The one-second timer that drives the recording clock on the floating bar.
class IRecordClockTimer
{
public:
    virtual ~IRecordClockTimer() = default;

    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
};
