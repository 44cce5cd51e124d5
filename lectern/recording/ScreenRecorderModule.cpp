// The export of ScreenRecorder.so: a screen recorder of the primary screen
// with the system's clocks and thumbnails, reporting to the caller's
// listener.
#include "lectern/recording/ScreenRecorder.h"
#include "lectern/recording/ScreenRecorderExports.h"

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
