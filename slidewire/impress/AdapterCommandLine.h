#pragma once

#include <optional>
#include <string>
#include <vector>

// The adapter's command line: exactly one argument, a presentation file that
// exists and can be read. Checked before anything else happens, so a wrong
// call starts no office.
class CAdapterCommandLine
{
public:
    static constexpr const char* USAGE = "usage: slidewire-impress <presentation file>";

    // arguments are argv[1...]. The presentation's absolute path, or nothing
    // with the reason in *error (one line, without the usage).
    static std::optional<std::string> Presentation(const std::vector<std::string>& arguments, std::string* error);
};
