#pragma once

#include <string>

// Opens a URL or a document with the desktop's opener (the program that
// knows the user's browser and viewers): "xdg-open", or the program named by
// the environment variable TAVRO_OPENER (tests point it at a recording
// stand-in). The target is the opener's single argument; no shell runs.
class CDesktopOpener
{
public:
    static constexpr const char* OPENER_VARIABLE = "TAVRO_OPENER";
    static constexpr const char* DEFAULT_OPENER = "xdg-open";

    // True when the opener was started (not whether it found an application).
    static bool Open(const std::string& urlOrPath);

    static std::string OpenerProgram();
};
