#include "framework/com/ComLibraryRecord.h"

#include "framework/system/Path.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* PATH_VALUE = "Path";
constexpr const char* SIZE_VALUE = "Size";
constexpr const char* TIME_VALUE = "Time";

// The file as the record names it: its real path, its size and its
// modification time to the nanosecond.
struct FileStamp
{
    std::string Path;
    std::string Size;
    std::string Time;
};

std::optional<FileStamp> StampOf(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat info
    {
    };
    if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{resolved, std::to_string(info.st_size),
                     std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec)};
}

std::string RecordKey(const std::string& path)
{
    return std::string(CComLibraryRecord::RECORDS_KEY) + "\\" + CPath::LastComponent(path);
}

} // namespace

bool CComLibraryRecord::Record(const std::string& path, CRegistry registry)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return false;
    const std::string key = RecordKey(stamp->Path);
    return registry.SetString(key, PATH_VALUE, stamp->Path) && registry.SetString(key, SIZE_VALUE, stamp->Size) &&
           registry.SetString(key, TIME_VALUE, stamp->Time);
}

bool CComLibraryRecord::Forget(const std::string& path, CRegistry registry)
{
    char resolved[PATH_MAX];
    const std::string library = ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    const std::string key = RecordKey(library);
    if (registry.GetString(key, PATH_VALUE) != library)
        return true;
    return registry.DeleteKeyTree(key);
}

bool CComLibraryRecord::IsCurrent(const std::string& path, const CRegistry& registry)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return false;
    const std::string key = RecordKey(stamp->Path);
    return registry.GetString(key, PATH_VALUE) == stamp->Path && registry.GetString(key, SIZE_VALUE) == stamp->Size &&
           registry.GetString(key, TIME_VALUE) == stamp->Time;
}
