#include "AppVersion.h"

std::string FormatAppVersion(int major, int minor, int /*patch*/, int build)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

std::string CurrentAppVersion()
{
    return FormatAppVersion(TAVRO_VERSION_MAJOR, TAVRO_VERSION_MINOR, TAVRO_VERSION_PATCH, TAVRO_VERSION_TWEAK);
}
