#pragma once

#include <string>

// The version text of the programs: the first, second and fourth of the four
// version numbers, "%d.%d.%d" (2.0.0.3 gives "2.0.3").
std::string FormatAppVersion(int major, int minor, int patch, int build);

// The version text of the program file at path, read from the version note
// the build writes into the suite's programs; empty when it has none.
std::string AppVersionOfFile(const std::string& path);
