#pragma once

#include "media/IRecorderListener.h"
#include "media/IScreenRecording.h"

#include <cstddef>

// The exports of ScreenRecorder.so, the module that holds the screen
// recorder and FFmpeg. The caller owns the recorder it returns (delete
// through IScreenRecording); listener may be null and must outlive it.
constexpr const char* SCREEN_RECORDER_MODULE = "ScreenRecorder.so";
constexpr const char* CREATE_SCREEN_RECORDER = "CreateScreenRecorder";
using CreateScreenRecorderFunction = IScreenRecording* (*)(IRecorderListener* listener);

// The second export: finishes a recording that a crash left fragmented into
// its plain file (CFragmentedMp4::Finish), for the program's start, which
// itself holds no FFmpeg. Returns an EFinishedRecording value; seconds gets
// the recording's length when it was finished, error (errorBytes long, NUL
// terminated) the reason of a failure.
constexpr const char* FINISH_RECORDING = "FinishRecording";
using FinishRecordingFunction = int (*)(const char* fragmentedPath, const char* outputPath, double* seconds,
                                        char* error, std::size_t errorBytes);
