// comhost [--gui] [script]
//
// A scriptable host for components: reads commands from the script file or
// from standard input (see ScriptHost.h) and prints one line for each. With
// --gui it runs the window layer's application (the platform comes from
// QT_QPA_PLATFORM or $DISPLAY, as for any Qt program), so a script can site
// a control in a window as the suite's programs do; without it no window can
// be made.
#include "tools/comhost/ScriptHost.h"

#include "framework/window/GuiApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    const bool gui = argc > 1 && std::strcmp(argv[1], "--gui") == 0;
    std::unique_ptr<CGuiApplication> guiApplication;
    std::unique_ptr<QCoreApplication> coreApplication;
    if (gui)
        guiApplication = std::make_unique<CGuiApplication>(argc, argv);
    else
        coreApplication = std::make_unique<QCoreApplication>(argc, argv);
    const int scriptArgument = gui ? 2 : 1;
    std::ifstream script;
    if (argc > scriptArgument) {
        script.open(argv[scriptArgument]);
        if (!script) {
            std::fprintf(stderr, "comhost: cannot read %s\n", argv[scriptArgument]);
            return 1;
        }
    }
    std::istream& input = argc > scriptArgument ? static_cast<std::istream&>(script) : std::cin;
    CScriptHost host(
        [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        },
        gui);
    std::string line;
    while (std::getline(input, line)) {
        if (!host.Execute(line))
            break;
    }
    return 0;
}
