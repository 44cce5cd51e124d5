// slidewire-impress <presentation file>
//
// Shows a presentation in the office's presentation program and reports its
// slide shows through the add-ins of the registry's add-in list
// ($TAVRO_REGISTRY_FILE or the default registry), as a presentation program
// with an add-in model does. It starts the office accepting UNO connections
// on the pipe "tavro-<uid>" (or attaches to an office already accepting
// there) and ends when the office ends.
//
// Exit status: 0 when the office has ended, 1 when another adapter of the
// user runs, 2 for a wrong command line or a file that cannot be read (no
// office is started for 1 and 2), 3 when the office cannot be started or
// reached.
#include "framework/system/EndSignals.h"
#include "framework/system/SingleInstanceLock.h"
#include "framework/window/GuiApplication.h"
#include "slidewire/impress/AdapterCommandLine.h"
#include "slidewire/impress/ImpressAdapter.h"

#include <glog/logging.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_ALREADY_RUNS = 1;
constexpr int EXIT_USAGE = 2;

} // namespace

int main(int argc, char** argv)
{
    CEndSignals::Block();
    // The UNO bridge writes to the office's pipe; an office that has gone
    // must give a write error, not end the adapter.
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    const std::optional<std::string> presentation =
        CAdapterCommandLine::Presentation(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!presentation) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), CAdapterCommandLine::USAGE);
        return EXIT_USAGE;
    }
    std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire("slidewire-impress");
    if (!lock) {
        std::fprintf(stderr, "slidewire-impress already runs\n");
        return EXIT_ALREADY_RUNS;
    }

    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = google::GLOG_WARNING;
    CGuiApplication application(argc, argv);
    CImpressAdapter adapter(*presentation);
    return adapter.Run();
}
