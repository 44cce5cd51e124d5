// Leafer: serves a course folder on 127.0.0.1 and opens the browser on it.
// With a display it keeps an icon in the notification area (when the desktop
// has one) whose menu opens the course again, opens another course, shows
// About or ends the viewer. It also ends on SIGTERM or SIGINT (the desktop
// session or the user) and when a newer viewer asks it to close; it then
// stops its server and ends.
#include "leafer/app/MainFrame.h"
#include "leafer/app/ViewerApp.h"
#include "leafer/app/ViewerInstaller.h"

#include "framework/system/EndSignalWatcher.h"
#include "framework/system/EndSignals.h"
#include "framework/system/LogSetup.h"
#include "framework/system/Path.h"
#include "framework/system/ServiceApplication.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/Menu.h"

#include <glog/logging.h>

#include <climits>
#include <csignal>
#include <memory>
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

// Without a display: the event loop of a program without windows delivers a
// newer viewer's request to close and the end signals.
void RunWithoutWindows(CViewerApp& app, int argc, char** argv)
{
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
}

// With a display: the hidden frame with the tray icon; closing it ends the
// loop. An end signal or a newer viewer closes what is open (a dialog of the
// menu) and then the frame, as the menu's exit does.
void RunWithTray(CGuiApplication& gui, CViewerApp& app)
{
    CMainFrame frame(app, [] { PostQuitMessage(0); });
    if (!frame.Create()) {
        LOG(ERROR) << "The viewer's frame window could not be made";
        return;
    }
    const auto close = [&frame] {
        CMenu::EndTracking(); // an open tray menu
        CGuiApplication::CloseAllWindows();
        frame.PostMessage(WM_CLOSE);
    };
    CEndSignalWatcher endSignals([&](int signalNumber) {
        LOG(INFO) << "Closing the viewer (signal " << signalNumber << ")";
        close();
    });
    app.ListenForNewerViewer([&] {
        LOG(INFO) << "Closing the viewer for a newer one";
        close();
    });
    gui.Run();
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

    std::unique_ptr<CGuiApplication> gui;
    if (CGuiApplication::IsDisplayReachable()) {
        gui = std::make_unique<CGuiApplication>(argc, argv);
        CGuiApplication::SetProgramName("Leafer");
        // The viewer lives in the tray: closing About must not end it.
        CGuiApplication::SetQuitOnLastWindowClosed(false);
    } else {
        LOG(INFO) << "No display: the viewer serves without its tray icon";
    }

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

    if (gui)
        RunWithTray(*gui, app);
    else
        RunWithoutWindows(app, argc, argv);
    app.ExitInstance();
    CLogSetup::Shutdown();
    return 0;
}
