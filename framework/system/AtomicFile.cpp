#include "framework/system/AtomicFile.h"

#include "framework/system/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

std::string CAtomicFile::WriteTemporary(const std::string& path, std::string_view bytes, Mode mode)
{
    CAtomicFileWriter writer(path, mode);
    writer.Write(bytes);
    return writer.Detach();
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
