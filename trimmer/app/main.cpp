// Trimmer: the clip editor, opened by Lectern on one chapter's data folder.
#include "trimmer/app/TrimmerApp.h"

#include "framework/system/EndSignals.h"

#include <csignal>

int main(int argc, char** argv)
{
    // Before any thread starts, so that the end signals reach the program
    // only through its event loop.
    CEndSignals::Block();
    std::signal(SIGPIPE, SIG_IGN);
    trimmer::CTrimmerApp app;
    return app.Run(argc, argv);
}
