#pragma once

#include <string>

// Unattended runs (the program tests, scripted checks): when the variable
// TAVRO_MESSAGE_BOX_LOG names a file, message boxes are not shown. Each box
// appends one line "<caption>\t<text>" to that file and is answered at once:
// the plain boxes with their first button (OK or Yes), the programs' own
// skinned boxes as the Enter key would answer them (IDOK), so a run never
// waits for a click that cannot come. Every program of the suite installs it
// the same way.
class CMessageBoxLog
{
public:
    static constexpr const char* VARIABLE = "TAVRO_MESSAGE_BOX_LOG";

    // Installs the logging presenter and answerer when the variable is set;
    // returns whether it did.
    static bool InstallFromEnvironment();
};
