#pragma once

// The subscription to changes of the desktop's active window during a
// recording. Watch is false when no desktop can be watched.
class IForegroundHook
{
public:
    virtual ~IForegroundHook() = default;

    virtual bool Watch() = 0;
    virtual void StopWatching() = 0;
};
