#pragma once

#include "lectern/recording/IRecorderListener.h"
#include "lectern/recording/IScreenRecording.h"

// The one export of ScreenRecorder.so, the module that holds the screen
// recorder and FFmpeg. The caller owns the recorder it returns (delete
// through IScreenRecording); listener may be null and must outlive it.
constexpr const char* SCREEN_RECORDER_MODULE = "ScreenRecorder.so";
constexpr const char* CREATE_SCREEN_RECORDER = "CreateScreenRecorder";
using CreateScreenRecorderFunction = IScreenRecording* (*)(IRecorderListener* listener);
