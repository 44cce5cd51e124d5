#include "tests/support/TestProcess.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty())
        return -1;
    char outputName[] = "/tmp/tavro-test-output-XXXXXX";
    int outputFd = ::mkstemp(outputName);
    if (outputFd < 0)
        return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = -1;
    int rc = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFd);
    int status = 0;
    if (rc == 0)
        ::waitpid(child, &status, 0);
    if (output != nullptr) {
        std::ifstream in(outputName);
        std::ostringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    ::unlink(outputName);
    if (rc != 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> ProgramEnvironment(const std::string& root, const std::string& display)
{
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = {
        "HOME=" + root + "/home",
        "XDG_DATA_HOME=" + root + "/home/.local/share",
        "XDG_RUNTIME_DIR=" + root + "/run",
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "LC_ALL=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
        "DISPLAY=" + display,
    };
    const std::vector<std::string> inherited = InheritedTestVariables();
    environment.insert(environment.end(), inherited.begin(), inherited.end());
    return environment;
}

std::vector<std::string> InheritedTestVariables()
{
    std::vector<std::string> entries;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TAVRO_IPC_NAMESPACE"}) {
        if (const char* value = std::getenv(name))
            entries.push_back(std::string(name) + "=" + value);
    }
    return entries;
}
