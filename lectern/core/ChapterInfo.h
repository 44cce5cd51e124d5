#pragma once

#include <string>

// One chapter of a course: its title and its folder (no trailing separator).
struct ChapterInfo
{
    std::string Name;
    std::string Path;
};
