#pragma once

#include <string>

// Unattended runs (the program tests, scripted checks): when the variable
// TAVRO_MESSAGE_BOX_LOG names a file, message boxes are not shown. Each box
// appends one line "<caption>\t<text>" to that file and is answered at once:
// the plain boxes with their first button (OK or Yes), the programs' own
// skinned boxes as the Enter key would answer them (IDOK), so a run never
// waits for a click that cannot come. Every program of the suite installs it
// the same way.
//
// A test that needs the other answer lists the boxes' captions in
// TAVRO_MESSAGE_BOX_CANCEL, separated by "|": a box with one of those
// captions is logged the same way and answered with its second button:
// IDCANCEL for the skinned boxes (what Esc gives them) and for OK/Cancel,
// IDNO for Yes/No; a plain box with only OK still gets IDOK.
class CMessageBoxLog
{
public:
    static constexpr const char* VARIABLE = "TAVRO_MESSAGE_BOX_LOG";
    static constexpr const char* CANCEL_VARIABLE = "TAVRO_MESSAGE_BOX_CANCEL";

    // Installs the logging presenter and answerer when the variable is set;
    // returns whether it did. Both variables are read here, once.
    static bool InstallFromEnvironment();
};
