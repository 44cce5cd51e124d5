// Lectern: the recorder program. The application object theApp runs it.
#include "lectern/app/LecternApp.h"

#include "framework/system/EndSignals.h"

#include <csignal>

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the mask and
    // the end signals reach the program only through its event loop.
    CEndSignals::Block();
    std::signal(SIGPIPE, SIG_IGN);
    return theApp.Run(argc, argv);
}
