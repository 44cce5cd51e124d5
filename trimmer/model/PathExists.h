#pragma once

#include <sys/stat.h>

#include <string>

namespace trimmer {

// True when the attributes of the path can be read: a file or a folder.
inline bool PathExists(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

} // namespace trimmer
