#pragma once

#include "media/SlideEntry.h"

#include <string>

// What the recording sequence of the main dialog asks of the screen
// recorder (CScreenRecorder); tests replace it. Results as the recorder's:
// 0 success.
class IScreenRecording
{
public:
    virtual ~IScreenRecording() = default;

    virtual void SetOutputFile(const std::string& path) = 0;
    virtual void SetImageDir(const std::string& folder) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetSlideIdBase(const std::string& base) = 0;
    virtual int Start() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    virtual int Stop() = 0;
    virtual int AddPresentationSlides(const SlideEntry& entry) = 0;
};
