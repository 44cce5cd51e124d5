#include "framework/system/ProcessList.h"

#include "framework/system/Path.h"
#include "framework/system/UniqueFd.h"

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int KILL_WAIT_MS = 2000;

bool IsNumeric(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

std::string ExecutablePathOf(const std::string& processFolder)
{
    char buffer[4096];
    ssize_t length = ::readlink((processFolder + "/exe").c_str(), buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    std::string path(buffer, static_cast<std::size_t>(length));
    // A program replaced on disk while it runs (an update) still counts.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// The path as the kernel shows a process's executable: links resolved; for a
// file that is gone, its folder resolved.
std::string ResolvedPath(const std::string& path)
{
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string text(resolved);
        std::free(resolved);
        return text;
    }
    if (char* folder = ::realpath(CPath::Parent(path).c_str(), nullptr)) {
        std::string text = CPath::Join(folder, CPath::LastComponent(path));
        std::free(folder);
        return text;
    }
    return path;
}

// True when the process ended within timeoutMs.
bool WaitForExit(int pidFd, int timeoutMs)
{
    pollfd entry{pidFd, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

std::vector<pid_t> CProcessList::FindByExecutableName(const std::string& executableName)
{
    if (executableName.empty())
        return {};
    return FindByExecutable(
        [&](const std::string& path) { return !path.empty() && CPath::LastComponent(path) == executableName; });
}

std::vector<pid_t> CProcessList::FindByExecutablePath(const std::string& executablePath)
{
    if (executablePath.empty() || executablePath.front() != '/')
        return {};
    const std::string wanted = ResolvedPath(executablePath);
    return FindByExecutable([&](const std::string& path) { return path == wanted; });
}

std::vector<pid_t> CProcessList::FindByExecutable(const std::function<bool(const std::string& path)>& matches)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return found;
    const uid_t self = ::getuid();
    const pid_t ownPid = ::getpid();
    while (dirent* entry = ::readdir(proc)) {
        if (!IsNumeric(entry->d_name))
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        struct stat info
        {
        };
        if (::stat(folder.c_str(), &info) != 0 || info.st_uid != self)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid == ownPid)
            continue;
        if (matches(ExecutablePathOf(folder)))
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

bool CProcessList::Terminate(pid_t pid, int graceMs)
{
    if (pid <= 0)
        return false;
    CUniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!pidFd.IsValid())
        return errno == ESRCH; // already gone
    // Read the owner only while the pidfd shows the process alive, so the
    // /proc entry cannot belong to a newer process with a recycled pid.
    struct stat info
    {
    };
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0)
        return WaitForExit(pidFd.Get(), 0);
    if (WaitForExit(pidFd.Get(), 0))
        return true;
    if (info.st_uid != ::getuid())
        return false;

    if (::syscall(SYS_pidfd_send_signal, pidFd.Get(), SIGTERM, nullptr, 0) != 0)
        return errno == ESRCH;
    if (WaitForExit(pidFd.Get(), graceMs))
        return true;
    LOG(WARNING) << "Process " << pid << " did not end within " << graceMs << " ms; killing it";
    if (::syscall(SYS_pidfd_send_signal, pidFd.Get(), SIGKILL, nullptr, 0) != 0)
        return errno == ESRCH;
    return WaitForExit(pidFd.Get(), KILL_WAIT_MS);
}
