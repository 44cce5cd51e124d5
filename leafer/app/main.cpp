// Leafer: serves a course folder on 127.0.0.1 and opens the browser on it.
// Runs until SIGTERM or SIGINT (the desktop session or the user) or until a
// newer viewer asks it to close, then stops its server and ends.
#include "leafer/app/ViewerApp.h"
#include "leafer/app/ViewerInstaller.h"

#include "framework/system/LogSetup.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/signalfd.h>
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
    // Block the ending signals before any thread starts, so every thread
    // inherits the mask and the main thread alone takes them with sigwait.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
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

    // The event loop delivers a newer viewer's request to close; the ending
    // signals arrive through a signal descriptor on the same loop.
    QCoreApplication loop(argc, argv);
    int signalFd = signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier signalNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (read(signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
            LOG(INFO) << "Closing the viewer (signal " << info.ssi_signo << ")";
        loop.quit();
    });
    app.ListenForNewerViewer([&] {
        LOG(INFO) << "Closing the viewer for a newer one";
        loop.quit();
    });
    loop.exec();
    close(signalFd);
    app.ExitInstance();
    CLogSetup::Shutdown();
    return 0;
}
