#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program that a test starts and owns. It runs in a process group of its
// own with standard input from /dev/null, every wait is bounded, and a
// program still running when the object goes away is stopped (SIGTERM, then
// SIGKILL, to its whole group, so that what it started goes too) and reaped.
class CTestChildProcess
{
public:
    CTestChildProcess() = default;
    ~CTestChildProcess();
    CTestChildProcess(const CTestChildProcess&) = delete;
    CTestChildProcess& operator=(const CTestChildProcess&) = delete;

    // Starts argv[0] (looked up in the test's PATH when it has no "/") with
    // exactly the NAME=value texts of environment. Its standard output and
    // error go to the end of outputFile, or where the test's own go when
    // outputFile is empty. False when it cannot start.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outputFile = {});

    // Sends signalNumber to the program alone (not its group) while it runs;
    // false when it has ended or the signal could not be sent.
    bool Signal(int signalNumber) const;

    // The exit code once the program has ended within limit; nothing when it
    // is still running then. A program ended by a signal gives 128 + signal.
    std::optional<int> Wait(std::chrono::milliseconds limit);

    // Stops the program when it still runs.
    void Stop();

    // The program's process id (-1 before it started).
    pid_t Pid() const { return m_pid; }

    // The test's own environment followed by the NAME=value texts of extra
    // (which replaces an inherited text of the same name).
    static std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra);

    // Runs a program to its end within limit, with the test's environment
    // plus extraEnvironment and its output going to outputFile, and gives its
    // exit code; -1 when it could not start or had to be stopped.
    static int Run(const std::vector<std::string>& argv, const std::string& outputFile, std::chrono::milliseconds limit,
                   const std::vector<std::string>& extraEnvironment = {});

private:
    // True once the program has ended and been reaped; keeps its exit code.
    bool HasEnded();

    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};
