#pragma once

#include <string>

// The version text of the programs: the first, second and fourth of the four
// version numbers, "%d.%d.%d" (2.0.0.3 gives "2.0.3").
std::string FormatAppVersion(int major, int minor, int patch, int build);

// The version this build was made with.
std::string CurrentAppVersion();
