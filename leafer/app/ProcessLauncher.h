#pragma once

#include <string>
#include <vector>

// Starts programs with an argument vector, never through a shell: each
// argument reaches the program as it is, whatever characters it holds.
class CProcessLauncher
{
public:
    // Starts arguments[0] (looked up in PATH when it has no "/"); the child is
    // reaped in the background. False when it cannot be started.
    static bool StartDetached(const std::vector<std::string>& arguments);

    // Starts the program and waits at most timeoutMs for it to end. Returns
    // its exit code, or -1 when it could not start, was killed or took too
    // long (it is then sent SIGKILL and reaped).
    static int RunAndWait(const std::vector<std::string>& arguments, int timeoutMs);
};
