// slideshow-host <script>
//
// A presentation program for the add-ins of the suite where there is none:
// it sets up the scripted application as the script describes, loads every
// add-in of the registry's add-in list ($TAVRO_REGISTRY_FILE or the default
// registry) as the presentation program does, plays the script's show in
// real time (the add-ins' timers run on the event loop during "wait") and
// shuts the add-ins down. The script language is CSlideShowScript's.
//
// Exit status: 0 when the script ran, 2 on a script error (the line number
// goes to standard error), 3 when no add-in could be loaded (nothing is
// played then), 64 bad usage.
#include "framework/window/GuiApplication.h"
#include "slidewire/scripted/ScriptedApplication.h"
#include "slidewire/scripted/ScriptedHost.h"
#include "slidewire/scripted/SlideShowScript.h"

#include <QEventLoop>
#include <QTimer>

#include <glog/logging.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int EXIT_RAN = 0;
constexpr int EXIT_SCRIPT_ERROR = 2;
constexpr int EXIT_NO_ADDIN = 3;
constexpr int EXIT_USAGE = 64;

void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: slideshow-host <script>\n");
        return EXIT_USAGE;
    }
    const std::string scriptPath = argv[1];
    std::ifstream file(scriptPath, std::ios::binary);
    std::stringstream text;
    if (file.is_open())
        text << file.rdbuf();
    if (!file.is_open() || file.bad()) {
        std::fprintf(stderr, "slideshow-host: %s: cannot be read\n", scriptPath.c_str());
        return EXIT_SCRIPT_ERROR;
    }
    CSlideShowScript script;
    if (!script.Parse(text.str())) {
        std::fprintf(stderr, "slideshow-host: %s:%d: %s\n", scriptPath.c_str(), script.ErrorLine(),
                     script.ErrorText().c_str());
        return EXIT_SCRIPT_ERROR;
    }

    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = google::GLOG_WARNING;
    // The add-ins' windows never show; without a display Qt draws off-screen.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CGuiApplication application(argc, argv);

    CComPtr<CScriptedApplication> presentationProgram = CScriptedApplication::Create();
    script.Describe(presentationProgram->Model());
    CScriptedHost host(presentationProgram);
    if (host.LoadAddIns() == 0) {
        std::fprintf(stderr, "slideshow-host: no add-in could be loaded from the registry's add-in list\n");
        return EXIT_NO_ADDIN;
    }
    script.Play(*presentationProgram.Get(), RunEventLoopFor);
    host.Shutdown();
    return EXIT_RAN;
}
