#pragma once

#include <string>

// Closing the program an update replaces: the processes that run exactly the
// program file at exePath, the installation being replaced. Another copy of
// the program elsewhere (a second installation, a test's copy) is left alone,
// even under the same name. Only processes of this user are seen, and never
// the updater itself.

// How long a process has after SIGTERM before it is killed.
inline constexpr int CLOSE_GRACE_MS = 5000;

// True when a process runs the program file at exePath (a full path).
bool IsProgramRunning(const std::string& exePath);

// Ends every process that runs the program file at exePath: SIGTERM, then
// SIGKILL after CLOSE_GRACE_MS. 1 when at least one was ended, else 0.
int EndProgram(const std::string& exePath);
