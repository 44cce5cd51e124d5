#pragma once

#include "lectern/recording/FinishedRecording.h"
#include "media/IRecorderListener.h"
#include "media/IScreenRecording.h"

#include <memory>
#include <string>

// The program's way to the screen recorder: ScreenRecorder.so of the program
// folder, loaded when the first recording starts (once per process, never
// unloaded), so the program starts without FFmpeg. When the module cannot
// be loaded the recorder made is one whose Start fails, the same outcome as
// a capture that cannot open, and the reason is logged.
class CScreenRecorderModule
{
public:
    static std::unique_ptr<IScreenRecording> Create(const std::string& programFolder, IRecorderListener* listener);
    // Finishes a recording a crash left fragmented, through the module (loaded
    // only when there is such a recording); Failed when the module is missing.
    static SFinishedRecording FinishRecording(const std::string& programFolder, const std::string& fragmentedPath,
                                              const std::string& outputPath);
};
