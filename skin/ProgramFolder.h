#pragma once

#include <string>

// The program folder, without a trailing separator. The skinned controls read
// their pictures from its images/ folder; the program sets it at start-up
// (tests point it at a folder of their own). GUI thread only.
extern std::string g_ExeDir;
