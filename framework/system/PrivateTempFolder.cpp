#include "framework/system/PrivateTempFolder.h"

#include "framework/system/Path.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::string> EnsurePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!CPrivateTempFolder::IsPrivateFolder(path))
        return std::nullopt;
    return path;
}

bool IsUsableBase(const char* value)
{
    if (value == nullptr || value[0] != '/')
        return false;
    struct stat info
    {
    };
    return ::stat(value, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool CPrivateTempFolder::IsPrivateFolder(const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::optional<std::string> CPrivateTempFolder::Get()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsUsableBase(runtime) && IsPrivateFolder(runtime))
        return EnsurePrivateFolder(CPath::Join(runtime, "tavro"));

    const char* tmp = std::getenv("TMPDIR");
    std::string base = IsUsableBase(tmp) ? tmp : "/tmp";
    return EnsurePrivateFolder(CPath::Join(base, "tavro-" + std::to_string(::getuid())));
}

std::optional<std::string> CPrivateTempFolder::GetSubFolder(const std::string& name)
{
    if (!CPath::IsSafeFileName(name))
        return std::nullopt;
    std::optional<std::string> base = Get();
    if (!base)
        return std::nullopt;
    return EnsurePrivateFolder(CPath::Join(*base, name));
}
