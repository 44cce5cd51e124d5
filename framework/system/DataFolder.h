#pragma once

#include <string>

// The user's data folder of the suite, "$XDG_DATA_HOME/Tavro/" (by default
// "~/.local/share/Tavro/"), with a trailing separator. Everything the
// programs write for themselves goes here: settings, the course library,
// logs, saved logins and usage buffers. The program folder stays read-only.
class CDataFolder
{
public:
    // The folder's path, created with its parents when missing (a failure to
    // create it is left to the first write to report).
    static std::string Get();

    // A sub-folder of the data folder (e.g. "log"), created when missing, with
    // a trailing separator.
    static std::string GetSubFolder(const std::string& name);
};
