#include "framework/system/AtomicFile.h"

#include "framework/system/Path.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

mode_t TargetMode(const std::string& path, CAtomicFile::Mode mode)
{
    if (mode == CAtomicFile::Mode::Private)
        return 0600;
    struct stat existing
    {
    };
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0644;
}

} // namespace

std::string CAtomicFile::WriteTemporary(const std::string& path, std::string_view bytes, Mode mode)
{
    std::string folder = CPath::Parent(path);
    std::string pattern = CPath::Join(folder.empty() ? "." : folder, "." + CPath::LastComponent(path) + ".XXXXXX");
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');

    int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return std::string();
    bool ok = ::fchmod(fd, TargetMode(path, mode)) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        return tempName.data();
    ::unlink(tempName.data());
    return std::string();
}

bool CAtomicFile::Commit(const std::string& temporaryPath, const std::string& path)
{
    if (::rename(temporaryPath.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporaryPath.c_str());
    return false;
}

void CAtomicFile::Discard(const std::string& temporaryPath)
{
    if (!temporaryPath.empty())
        ::unlink(temporaryPath.c_str());
}

bool CAtomicFile::Save(const std::string& path, std::string_view bytes, Mode mode)
{
    std::string temporary = WriteTemporary(path, bytes, mode);
    return !temporary.empty() && Commit(temporary, path);
}

std::string CAtomicFile::KeepAside(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".broken-" + stamp;
    // Two failures within one second must not overwrite the first copy.
    for (int suffix = 1; ::access(target.c_str(), F_OK) == 0; ++suffix)
        target = path + ".broken-" + stamp + "-" + std::to_string(suffix);
    return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
}
