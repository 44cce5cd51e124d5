#include "framework/system/Process.h"

#include "framework/system/Path.h"

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Everything the child needs, prepared before fork: between fork and exec
// only async-signal-safe calls may run, so nothing there allocates.
class CExecPlan
{
public:
    CExecPlan(const std::string& path, const ProcessStartInfo& info) : m_path(path), m_info(info)
    {
        m_arguments.push_back(info.Program);
        for (const std::string& argument : info.Arguments)
            m_arguments.push_back(argument);
        for (std::string& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);

        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "TAVRO_SHOW_WINDOW=", 18) != 0)
                m_environment.emplace_back(*entry);
        m_environment.push_back(info.Show == EShowWindow::Hidden ? "TAVRO_SHOW_WINDOW=0" : "TAVRO_SHOW_WINDOW=1");
        for (std::string& entry : m_environment)
            m_envp.push_back(entry.data());
        m_envp.push_back(nullptr);
    }

    bool OpenFiles()
    {
        m_null.Reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
        if (!m_null.IsValid())
            return false;
        if (m_info.OutputFile.empty())
            return true;
        m_output.Reset(::open(m_info.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        return m_output.IsValid();
    }

    // Runs in the child after fork; returns only when exec failed.
    int Exec() const
    {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard
        {
        };
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &standard, nullptr);

        if (::dup2(m_null.Get(), STDIN_FILENO) < 0)
            return errno;
        if (m_output.IsValid() &&
            (::dup2(m_output.Get(), STDOUT_FILENO) < 0 || ::dup2(m_output.Get(), STDERR_FILENO) < 0))
            return errno;
        // No descriptor of ours (sockets, lock files) leaks into the program.
        ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!m_info.WorkingFolder.empty() && ::chdir(m_info.WorkingFolder.c_str()) != 0)
            return errno;
        ::execve(m_path.c_str(), m_argv.data(), m_envp.data());
        return errno;
    }

private:
    std::string m_path;
    const ProcessStartInfo& m_info;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    std::vector<std::string> m_environment;
    std::vector<char*> m_envp;
    CUniqueFd m_null;
    CUniqueFd m_output;
};

// Records the child side writes into the status pipe; each one write of
// 8 bytes, which a pipe keeps whole.
struct StatusRecord
{
    std::int32_t Kind; // KIND_PID or KIND_EXEC_ERROR
    std::int32_t Value;
};
constexpr std::int32_t KIND_PID = 1;
constexpr std::int32_t KIND_EXEC_ERROR = 2;

void WriteRecord(int fd, std::int32_t kind, std::int32_t value)
{
    StatusRecord record{kind, value};
    (void)!::write(fd, &record, sizeof(record));
}

// Reads records until every writer has closed the pipe (exec closes it).
std::vector<StatusRecord> ReadRecords(int fd)
{
    std::vector<StatusRecord> records;
    StatusRecord record{};
    for (;;) {
        ssize_t got = ::read(fd, &record, sizeof(record));
        if (got == static_cast<ssize_t>(sizeof(record))) {
            records.push_back(record);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return records;
    }
}

int PidFdOpen(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Children whose CChildProcess went away before they ended; each start
// reaps those that have ended since, so they do not stay zombies.
std::mutex g_abandonedLock; // guards g_abandoned
std::vector<pid_t> g_abandoned;

// Waits for a child that has ended or is about to.
void Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void ReapAbandonedChildren()
{
    std::lock_guard<std::mutex> guard(g_abandonedLock);
    std::erase_if(g_abandoned, [](pid_t pid) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

// What both kinds of start share: the program found, the child's exec plan
// and files ready and the status pipe open, all before fork; then, in the
// child, the exec and its report; in the parent, the reading of the reports.
class CStartUp
{
public:
    explicit CStartUp(const ProcessStartInfo& info)
    {
        ReapAbandonedChildren();
        m_path = CProcess::ResolveProgram(info.Program);
        if (!m_path) {
            LOG(WARNING) << "Process: cannot find the program \"" << info.Program << "\"";
            return;
        }
        m_plan.emplace(*m_path, info);
        int fds[2];
        if (!m_plan->OpenFiles() || ::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_readEnd.Reset(fds[0]);
        m_writeEnd.Reset(fds[1]);
    }

    // Forks once everything is ready: 0 in the child, its pid in the parent,
    // -1 when the preparation or fork failed.
    pid_t Fork() const { return m_writeEnd.IsValid() ? ::fork() : -1; }

    // In the child that is to become the program: runs it, or reports why
    // exec failed and ends.
    [[noreturn]] void ExecInChild() const
    {
        WriteRecord(m_writeEnd.Get(), KIND_EXEC_ERROR, m_plan->Exec());
        ::_exit(127);
    }

    // In a middle child: tells the parent the program's pid.
    void ReportPid(pid_t pid) const { WriteRecord(m_writeEnd.Get(), KIND_PID, pid); }

    // In the parent after fork: closes its copy of the write end and reads
    // the reports until the program's exec (and any middle child) closed the
    // other copies.
    std::vector<StatusRecord> ReadReports()
    {
        m_writeEnd.Reset();
        return ReadRecords(m_readEnd.Get());
    }

    // False, with the reason logged, when the reports say exec failed.
    bool Started(const std::vector<StatusRecord>& records) const
    {
        for (const StatusRecord& record : records) {
            if (record.Kind != KIND_EXEC_ERROR)
                continue;
            LOG(WARNING) << "Process: cannot start \"" << *m_path << "\": " << std::strerror(record.Value);
            return false;
        }
        return true;
    }

private:
    std::optional<std::string> m_path;
    std::optional<CExecPlan> m_plan;
    CUniqueFd m_readEnd;
    CUniqueFd m_writeEnd;
};

} // namespace

CChildProcess::CChildProcess(pid_t pid, CUniqueFd pidFd) : m_pid(pid), m_pidFd(std::move(pidFd)) {}

CChildProcess::CChildProcess(CChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_pidFd(std::move(other.m_pidFd)), m_exitCode(other.m_exitCode)
{
}

CChildProcess::~CChildProcess()
{
    if (m_pid <= 0 || m_exitCode)
        return;
    if (Wait(0))
        return;
    // Still running: remember it, and reap it on a later start once it ends.
    std::lock_guard<std::mutex> guard(g_abandonedLock);
    g_abandoned.push_back(m_pid);
}

std::optional<int> CChildProcess::Wait(int timeoutMs)
{
    if (m_exitCode)
        return m_exitCode;
    if (m_pid <= 0)
        return std::nullopt;
    if (timeoutMs >= 0 && m_pidFd.IsValid()) {
        pollfd entry{m_pidFd.Get(), POLLIN, 0};
        int ready = 0;
        do
            ready = ::poll(&entry, 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return std::nullopt;
    }
    int status = 0;
    pid_t done = 0;
    do
        done = ::waitpid(m_pid, &status, timeoutMs >= 0 && !m_pidFd.IsValid() ? WNOHANG : 0);
    while (done < 0 && errno == EINTR);
    if (done != m_pid)
        return std::nullopt;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exitCode;
}

bool CProcess::WaitForEnd(pid_t pid, int timeoutMs)
{
    if (pid <= 0)
        return true;
    const CUniqueFd pidFd(PidFdOpen(pid));
    if (!pidFd.IsValid())
        return errno == ESRCH;
    pollfd entry{pidFd.Get(), POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::optional<std::string> CProcess::ResolveProgram(const std::string& program)
{
    if (program.empty())
        return std::nullopt;
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? std::optional<std::string>(program) : std::nullopt;
    const char* searchPath = std::getenv("PATH");
    std::string folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty entry would mean the working folder; that is never searched.
        if (!folder.empty()) {
            std::string candidate = CPath::Join(folder, program);
            if (IsExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string CProcess::CurrentExecutablePath()
{
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<CChildProcess> CProcess::Start(const ProcessStartInfo& info)
{
    CStartUp startUp(info);
    const pid_t pid = startUp.Fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0)
        startUp.ExecInChild();
    CUniqueFd pidFd(PidFdOpen(pid));
    if (!startUp.Started(startUp.ReadReports())) {
        Reap(pid);
        return std::nullopt;
    }
    return CChildProcess(pid, std::move(pidFd));
}

std::optional<pid_t> CProcess::StartDetached(const ProcessStartInfo& info)
{
    // Fork twice: the middle process ends at once, so the program becomes a
    // child of init (or the session's subreaper) and is never our zombie.
    CStartUp startUp(info);
    const pid_t middle = startUp.Fork();
    if (middle < 0)
        return std::nullopt;
    if (middle == 0) {
        ::setsid();
        pid_t program = ::fork();
        if (program == 0)
            startUp.ExecInChild();
        startUp.ReportPid(program);
        ::_exit(program < 0 ? 1 : 0);
    }
    const std::vector<StatusRecord> records = startUp.ReadReports();
    Reap(middle);
    if (!startUp.Started(records))
        return std::nullopt;
    std::optional<pid_t> pid;
    for (const StatusRecord& record : records) {
        if (record.Kind == KIND_PID && record.Value > 0)
            pid = record.Value;
    }
    return pid;
}
