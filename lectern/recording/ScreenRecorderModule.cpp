// The export of ScreenRecorder.so: a screen recorder of the primary screen
// with the system's clocks and thumbnails, reporting to the caller's
// listener.
#include "lectern/recording/FinishedRecording.h"
#include "lectern/recording/ScreenRecorderExports.h"
#include "media/FragmentedMp4.h"
#include "media/ScreenRecorder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

extern "C" __attribute__((visibility("default"))) IScreenRecording* CreateScreenRecorder(IRecorderListener* listener)
{
    CScreenRecorder::Environment environment;
    environment.listener = listener;
    return new CScreenRecorder(std::move(environment));
}

static_assert(std::is_same_v<decltype(&CreateScreenRecorder), CreateScreenRecorderFunction>,
              "the export and its callers agree on its type");

extern "C" __attribute__((visibility("default"))) int FinishRecording(const char* fragmentedPath,
                                                                      const char* outputPath, double* seconds,
                                                                      char* error, std::size_t errorBytes)
{
    const CFragmentedMp4::Result result = CFragmentedMp4::Finish(fragmentedPath, outputPath);
    if (seconds != nullptr)
        *seconds = result.seconds;
    if (error != nullptr && errorBytes > 0) {
        const std::size_t length = std::min(result.error.size(), errorBytes - 1);
        std::memcpy(error, result.error.data(), length);
        error[length] = '\0';
    }
    switch (result.status) {
    case CFragmentedMp4::EFinish::Finished:
        return static_cast<int>(EFinishedRecording::Finished);
    case CFragmentedMp4::EFinish::Empty:
        return static_cast<int>(EFinishedRecording::Empty);
    case CFragmentedMp4::EFinish::Failed:
        break;
    }
    return static_cast<int>(EFinishedRecording::Failed);
}

static_assert(std::is_same_v<decltype(&FinishRecording), FinishRecordingFunction>,
              "the export and its callers agree on its type");
