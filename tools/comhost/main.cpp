// comhost [script]
//
// A scriptable host for components: reads commands from the script file or
// from standard input (see ScriptHost.h) and prints one line for each.
#include "tools/comhost/ScriptHost.h"

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::ifstream script;
    if (argc > 1) {
        script.open(argv[1]);
        if (!script) {
            std::fprintf(stderr, "comhost: cannot read %s\n", argv[1]);
            return 1;
        }
    }
    std::istream& input = argc > 1 ? static_cast<std::istream&>(script) : std::cin;
    CScriptHost host([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::string line;
    while (std::getline(input, line)) {
        if (!host.Execute(line))
            break;
    }
    return 0;
}
