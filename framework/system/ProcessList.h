#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Running processes of the current user, read from /proc, and ending them.
class CProcessList
{
public:
    static constexpr int DEFAULT_GRACE_MS = 3000;

    // Processes of this user whose executable file is named executableName
    // (the last component of /proc/<pid>/exe, e.g. "Lectern"), this process
    // excluded. Processes of other users are never listed.
    static std::vector<pid_t> FindByExecutableName(const std::string& executableName);

    // Processes of this user running exactly the program file at
    // executablePath (/proc/<pid>/exe; the path is resolved first, so links
    // and "." name the same file, and a program file replaced on disk while
    // it runs still counts), this process excluded. Another copy of the
    // program under the same name elsewhere is not listed.
    static std::vector<pid_t> FindByExecutablePath(const std::string& executablePath);

    // Asks the process to end (SIGTERM) and kills it (SIGKILL) when it is
    // still there after graceMs. True when it has ended; false when it is not
    // ours or could not be ended. The process is held by a pidfd throughout,
    // so a recycled pid is never signalled.
    static bool Terminate(pid_t pid, int graceMs = DEFAULT_GRACE_MS);

private:
    // The processes of this user, this process excluded, whose executable's
    // full path passes the test.
    static std::vector<pid_t> FindByExecutable(const std::function<bool(const std::string& path)>& matches);
};
