#include "framework/system/DataFolder.h"

#include "framework/system/Path.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

std::string EnsureFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return CPath::WithTrailingSeparator(path);
}

} // namespace

std::string CDataFolder::Get()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base =
        (dataHome != nullptr && dataHome[0] == '/') ? dataHome : CPath::Join(HomeFolder(), ".local/share");
    return EnsureFolder(CPath::Join(base, "Tavro"));
}

std::string CDataFolder::GetSubFolder(const std::string& name)
{
    return EnsureFolder(CPath::Join(Get(), name));
}
