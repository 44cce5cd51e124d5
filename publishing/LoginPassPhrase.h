#pragma once

#include <string>

// The pass phrase of the last-login file: this machine's identity followed
// by the fixed word of the endpoint settings. The writer (the login dialog)
// and the reader (the main window at start-up) both take it from here, so
// they always agree. The per-user records use the identity alone.
class CLoginPassPhrase
{
public:
    static std::string Build();
    // The last-login pass phrase of a given identity and word.
    static std::string Join(const std::string& machineId, const std::string& word);
};
