#pragma once

// The updater's start: reads the upd_info text of the command line, makes
// sure one updater runs per product, shows the notice and returns the exit
// status. The installer's target folder defaults to the folder of the program
// it updates (TAVRO_INSTALL_DIR, unless set already).
class CUpkeepApp
{
public:
    static constexpr const char* INSTALL_DIR_VARIABLE = "TAVRO_INSTALL_DIR";

    static int Run(int argc, char** argv);
};
