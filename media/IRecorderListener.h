#pragma once

#include <string>

// How the screen recorder reports to its owner (the main dialog). The owner
// implements it; the recorder never touches a window itself.
class IRecorderListener
{
public:
    enum class CaptureFailure
    {
        SOURCE_LOST,   // the screen source kept failing (X server gone, screen changed)
        DECODE_FAILED, // the source's pictures kept failing to decode
        WRITE_FAILED,  // the encoder or the file refused a frame (disk full, ...)
    };

    virtual ~IRecorderListener() = default;

    // The capture thread has ended on its own; the file holds what was
    // recorded so far and Stop still finishes it. Called once per recording,
    // ON THE CAPTURE THREAD: post a message, never touch a window here.
    virtual void OnCaptureFailed(CaptureFailure failure) = 0;

    // A usage event, called on the thread that called Stop (for a finished
    // recording: "recorderComplete" with the recorded seconds).
    virtual void OnUsageEvent(const std::string& name, const std::string& description,
                              const std::string& beginTime) = 0;
};
