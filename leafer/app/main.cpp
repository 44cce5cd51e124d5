// Leafer: serves a course folder on 127.0.0.1 and opens the browser on it.
// Runs until SIGTERM or SIGINT (the desktop session or the user) or until a
// newer viewer asks it to close, then stops its server and ends.
#include "leafer/app/ViewerApp.h"
#include "leafer/app/ViewerInstaller.h"

#include "framework/system/EndSignalWatcher.h"
#include "framework/system/EndSignals.h"
#include "framework/system/LogSetup.h"
#include "framework/system/Path.h"
#include "framework/system/ServiceApplication.h"

#include <glog/logging.h>

#include <climits>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string RunningExecutable()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<size_t>(length));
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the mask and
    // the end signals reach the program only through its event loop.
    CEndSignals::Block();
    std::signal(SIGPIPE, SIG_IGN);

    std::string dataHome = CViewerInstaller::DataHome();
    CLogSetup::Init("Leafer", CPath::Join(dataHome, "Tavro", "log"));

    CViewerApp app(std::vector<std::string>(argv, argv + argc), RunningExecutable(), dataHome);
    CViewerApp::EStart start = app.InitInstance();
    if (start == CViewerApp::EStart::HANDED_OVER) {
        CLogSetup::Shutdown();
        return 0;
    }
    if (start == CViewerApp::EStart::NO_PAGE) {
        CLogSetup::Shutdown();
        return 1;
    }

    // The event loop delivers a newer viewer's request to close and the end
    // signals; either ends the loop, and the viewer closes as it always does.
    CServiceApplication loop(argc, argv);
    CEndSignalWatcher endSignals([&](int signalNumber) {
        LOG(INFO) << "Closing the viewer (signal " << signalNumber << ")";
        loop.Quit();
    });
    app.ListenForNewerViewer([&] {
        LOG(INFO) << "Closing the viewer for a newer one";
        loop.Quit();
    });
    loop.Run();
    app.ExitInstance();
    CLogSetup::Shutdown();
    return 0;
}
