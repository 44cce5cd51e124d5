#include "TestChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

std::optional<int> ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return std::nullopt;
}

} // namespace

CTestChildProcess::~CTestChildProcess()
{
    Stop();
}

bool CTestChildProcess::Start(const std::vector<std::string>& argv, const std::string& outputFile,
    const std::vector<std::string>& extraEnvironment)
{
    if (argv.empty() || m_pid > 0)
        return false;
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environmentTexts.emplace_back(*entry);
    environmentTexts.insert(environmentTexts.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> environment;
    for (const std::string& entry : environmentTexts)
        environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Its own process group, so that Stop also reaches the programs it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    int error = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    m_pid = pid;
    m_exitCode.reset();
    return true;
}

std::optional<int> CTestChildProcess::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return m_exitCode;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            m_exitCode = ExitCodeOf(status);
            return m_exitCode;
        }
        if (done < 0) {
            m_pid = -1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CTestChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    if (Wait(3000))
        return;
    ::kill(-m_pid, SIGKILL);
    Wait(3000);
}

int RunTestProgram(const std::vector<std::string>& argv, const std::string& outputFile, int timeoutMs,
    const std::vector<std::string>& extraEnvironment)
{
    CTestChildProcess child;
    if (!child.Start(argv, outputFile, extraEnvironment))
        return -1;
    std::optional<int> code = child.Wait(timeoutMs);
    return code ? *code : -1;
}
