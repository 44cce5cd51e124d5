#pragma once

#include <string>

// Opens the desktop's browser on a URL. The opener program is "xdg-open",
// or the program named by TAVRO_OPENER (tests put a recording stub there);
// it gets the URL as its one argument, never through a shell.
class CBrowserOpener
{
public:
    static constexpr const char* OPENER_VARIABLE = "TAVRO_OPENER";
    static constexpr const char* DEFAULT_OPENER = "xdg-open";

    static std::string OpenerProgram();
    static bool Open(const std::string& url);
};
