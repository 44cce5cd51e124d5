#pragma once

#include "framework/system/UniqueFd.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// How the started program should show its first window. Linux has no such
// start parameter, so it travels in the child's environment as
// TAVRO_SHOW_WINDOW=0 or 1; the suite's window layer honours it for the
// first plain show of a program's main (overlapped) window, as a start-up
// show parameter does; other programs ignore it.
enum class EShowWindow
{
    Shown,
    Hidden,
};

// What to start: a program and its arguments, each passed to the program
// exactly as given (no shell ever sees them, so blanks, quotes, "$" or ";"
// mean nothing special).
struct ProcessStartInfo
{
    std::string Program;                // a path, or a name looked up in $PATH
    std::vector<std::string> Arguments; // argv[1...]
    std::string WorkingFolder;          // empty: the caller's
    EShowWindow Show = EShowWindow::Shown;
    std::string OutputFile; // empty: stdout and stderr stay the caller's
};

// A started child that the caller waits for. Destroying it without waiting
// leaves the child running and reaps it when it ends, so no zombie stays.
class CChildProcess
{
public:
    CChildProcess(pid_t pid, CUniqueFd pidFd);
    CChildProcess(CChildProcess&& other) noexcept;
    CChildProcess& operator=(CChildProcess&& other) = delete;
    CChildProcess(const CChildProcess&) = delete;
    ~CChildProcess();

    pid_t Pid() const { return m_pid; }

    // The exit code once the child has ended (128 + signal number when a
    // signal ended it); nothing when it still runs after timeoutMs
    // (negative: wait as long as it takes).
    std::optional<int> Wait(int timeoutMs);

private:
    pid_t m_pid = -1;
    CUniqueFd m_pidFd;
    std::optional<int> m_exitCode;
};

// Starting programs without a shell.
class CProcess
{
public:
    // Starts the program and returns the child to wait for; nothing when it
    // cannot be started (not found, not executable).
    static std::optional<CChildProcess> Start(const ProcessStartInfo& info);

    // Starts the program detached: it is not our child, outlives us and
    // needs no waiting. Returns its pid; nothing when it cannot be started.
    static std::optional<pid_t> StartDetached(const ProcessStartInfo& info);

    // Waits for a process that is not our child (one started detached) to
    // end: true once it has ended or is gone, false while it still runs
    // after timeoutMs. Meant for a pid StartDetached gave moments before:
    // the pid is not held meanwhile, so a long-gone one may name another
    // process, which is then waited for up to the limit.
    static bool WaitForEnd(pid_t pid, int timeoutMs);

    // The path that would run for program: itself when it holds a "/",
    // else the first executable match in $PATH.
    static std::optional<std::string> ResolveProgram(const std::string& program);

    // The full path of the running program (/proc/self/exe).
    static std::string CurrentExecutablePath();
};
