#include "lectern/core/AppVersion.h"

#include "framework/system/VersionNote.h"

#include <optional>

std::string FormatAppVersion(int major, int minor, int /*patch*/, int build)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

std::string AppVersionOfFile(const std::string& path)
{
    const std::optional<CVersionNote::Version> version = CVersionNote::ReadFileVersion(path);
    if (!version)
        return std::string();
    return FormatAppVersion((*version)[0], (*version)[1], (*version)[2], (*version)[3]);
}
