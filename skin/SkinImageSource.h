#pragma once

#include <string>
#include <string_view>

// The markup Source of one of the program's pictures: "file://" followed by
// the program folder (g_ExeDir) + "/images/" + the file name, escaped for a
// quoted attribute value. An empty name gives the folder alone, which draws
// nothing.
std::string SkinImageSource(std::string_view fileName);
