#include "ViewerInstance.h"

#include "Path.h"

#include <glog/logging.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool TryLock(int fd)
{
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

pid_t ReadHolder(int fd)
{
    char text[32] = {};
    ssize_t got = pread(fd, text, sizeof(text) - 1, 0);
    if (got <= 0)
        return -1;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    return pid > 1 ? static_cast<pid_t>(pid) : -1;
}

// Only a process of this user is ever signalled.
bool IsOwnProcess(pid_t pid)
{
    struct stat info {};
    return pid != getpid() && stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0 && info.st_uid == getuid();
}

} // namespace

CViewerInstance::CViewerInstance() = default;

CViewerInstance::~CViewerInstance()
{
    if (m_lockFd >= 0)
        close(m_lockFd);
}

std::string CViewerInstance::LockFilePath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return CPath::Join(runtime, "tavro-leafer.lock");
    return "/tmp/tavro-leafer-" + std::to_string(getuid()) + ".lock";
}

bool CViewerInstance::CloseOlderAndClaim()
{
    int fd = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOG(WARNING) << "Cannot open the viewer lock file " << LockFilePath();
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_uid != getuid() || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    if (!TryLock(fd)) {
        pid_t older = ReadHolder(fd);
        if (older > 0 && IsOwnProcess(older)) {
            LOG(INFO) << "Asking the running viewer (process " << older << ") to close";
            kill(older, SIGTERM);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_FOR_OLDER_MS);
        while (!TryLock(fd)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                LOG(WARNING) << "The running viewer did not close in time";
                close(fd);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        LOG(WARNING) << "Cannot write the viewer lock file";
    m_lockFd = fd;
    return true;
}
