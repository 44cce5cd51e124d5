#pragma once

#include <string>

// The camera and microphone recording of the recorder control, as the
// recording sequence uses it (CTapedeckctrl1); tests replace it. Results are
// the control's: 0 success.
class IRecorderControl
{
public:
    virtual ~IRecorderControl() = default;

    virtual void SetOutputFile(const std::string& path) = 0;
    virtual long StartRecord() = 0;
    virtual long StopRecord() = 0;
    virtual long PauseRecord() = 0;
    virtual long ResumeRecord() = 0;
    virtual std::string GetLastErrorText() = 0;
};
