#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A program that a test starts and owns: its output (stdout and stderr) goes
// to a file, every wait is bounded, and a program still running when the
// object goes away is stopped (SIGTERM, then SIGKILL) and reaped.
class CTestChildProcess
{
public:
    CTestChildProcess() = default;
    ~CTestChildProcess();
    CTestChildProcess(const CTestChildProcess&) = delete;
    CTestChildProcess& operator=(const CTestChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH) with the caller's environment plus
    // the NAME=value texts of extraEnvironment. False when it cannot start.
    bool Start(const std::vector<std::string>& argv, const std::string& outputFile,
        const std::vector<std::string>& extraEnvironment = {});

    // The exit code once the program has ended within timeoutMs; nothing when
    // it is still running then. A program ended by a signal gives 128 + signal.
    std::optional<int> Wait(int timeoutMs);

    // Stops the program when it still runs.
    void Stop();

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

// Runs a program to its end within timeoutMs and gives its exit code; -1 when
// it could not start or had to be stopped. Its output goes to outputFile.
int RunTestProgram(const std::vector<std::string>& argv, const std::string& outputFile, int timeoutMs,
    const std::vector<std::string>& extraEnvironment = {});
