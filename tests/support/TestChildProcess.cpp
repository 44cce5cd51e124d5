#include "tests/support/TestChildProcess.h"

#include "tests/support/WaitFor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace {

// The pointers exec wants: one per text, then a null.
std::vector<char*> PointersTo(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// "NAME=" of a NAME=value text.
std::string NamePartOf(const std::string& entry)
{
    return entry.substr(0, entry.find('=') + 1);
}

} // namespace

CTestChildProcess::~CTestChildProcess()
{
    Stop();
}

bool CTestChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                              const std::string& outputFile)
{
    if (argv.empty() || m_pid > 0)
        return false;
    std::vector<char*> arguments = PointersTo(argv);
    std::vector<char*> environmentPointers = PointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // Its own process group, so that Stop also reaches the programs it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    int error = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    m_pid = pid;
    m_exitCode.reset();
    return true;
}

bool CTestChildProcess::Signal(int signalNumber) const
{
    // Never kill(-1) or kill(0): those would reach every program of the user
    // or the test's own group.
    return m_pid > 0 && ::kill(m_pid, signalNumber) == 0;
}

bool CTestChildProcess::HasEnded()
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return false;
    if (done == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Ended, or no longer ours to wait for (done < 0): either way nothing runs.
    m_pid = -1;
    return true;
}

std::optional<int> CTestChildProcess::Wait(std::chrono::milliseconds limit)
{
    if (!WaitFor([this] { return HasEnded(); }, limit))
        return std::nullopt;
    return m_exitCode;
}

void CTestChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    if (Wait(std::chrono::seconds(3)))
        return;
    ::kill(-m_pid, SIGKILL);
    Wait(std::chrono::seconds(3));
}

std::vector<std::string> CTestChildProcess::EnvironmentWith(const std::vector<std::string>& extra)
{
    // A name given in extra replaces the inherited entry: with two entries of
    // one name, getenv would find the first, the inherited one.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = NamePartOf(text);
        if (std::none_of(extra.begin(), extra.end(), [&](const std::string& e) { return NamePartOf(e) == name; }))
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

int CTestChildProcess::Run(const std::vector<std::string>& argv, const std::string& outputFile,
                           std::chrono::milliseconds limit, const std::vector<std::string>& extraEnvironment)
{
    CTestChildProcess child;
    if (!child.Start(argv, EnvironmentWith(extraEnvironment), outputFile))
        return -1;
    std::optional<int> code = child.Wait(limit);
    return code ? *code : -1;
}
