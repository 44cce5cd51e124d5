#pragma once

#include <string>

// The pass phrase of the saved-login files: this machine's identity followed
// by the fixed word of the endpoint settings. The writer (the login dialog)
// and the reader (the main window at start-up) both take it from here, so
// they always agree.
class CLoginPassPhrase
{
public:
    static std::string Build();
};
