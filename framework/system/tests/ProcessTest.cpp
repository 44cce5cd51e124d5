#include "framework/system/Process.h"
#include "framework/system/DesktopOpener.h"
#include "framework/system/ProcessList.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool WaitForFile(const std::string& path, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(path) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

const std::vector<std::string> AWKWARD_ARGUMENTS = {
    "two words",   "\"quoted\"", "'single'",    "铭学 课件",       "", "$HOME", "a;b|c&d", "*",
    "back\\slash", "-dash",      "line\nbreak", " lead and trail "};

TEST(ProcessTest, EveryArgumentArrivesUnchangedWithFolderAndShowState)
{
    struct Case
    {
        EShowWindow Show;
        const char* Expected;
    };
    for (const Case& c : {Case{EShowWindow::Hidden, "0"}, Case{EShowWindow::Shown, "1"}}) {
        CTempTree tree;
        tree.MakeFolder("work dir 文件夹");
        ProcessStartInfo info;
        info.Program = TAVRO_SERVICES_PEER;
        info.Arguments = {"args", tree.PathOf("args.bin")};
        info.Arguments.insert(info.Arguments.end(), AWKWARD_ARGUMENTS.begin(), AWKWARD_ARGUMENTS.end());
        info.WorkingFolder = tree.PathOf("work dir 文件夹");
        info.Show = c.Show;

        std::optional<CChildProcess> child = CProcess::Start(info);
        ASSERT_TRUE(child);
        ASSERT_EQ(child->Wait(10000), 0);

        std::vector<std::string> got = SplitNul(ReadFileText(tree.PathOf("args.bin")));
        ASSERT_EQ(got.size(), AWKWARD_ARGUMENTS.size() + 2);
        EXPECT_EQ(got[0], info.WorkingFolder);
        EXPECT_EQ(got[1], c.Expected);
        EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), AWKWARD_ARGUMENTS);
    }
}

TEST(ProcessTest, WaitingGivesTheExitCodeOrTimesOut)
{
    for (int code : {0, 7, 255}) {
        std::optional<CChildProcess> child =
            CProcess::Start({TAVRO_SERVICES_PEER, {"exit", std::to_string(code)}, {}, EShowWindow::Hidden, {}});
        ASSERT_TRUE(child);
        EXPECT_EQ(child->Wait(10000), code);
        EXPECT_EQ(child->Wait(0), code) << "the code stays known";
    }

    std::optional<CChildProcess> sleeper =
        CProcess::Start({TAVRO_SERVICES_PEER, {"sleep", "5000"}, {}, EShowWindow::Hidden, {}});
    ASSERT_TRUE(sleeper);
    const auto start = Clock::now();
    EXPECT_FALSE(sleeper->Wait(100));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(CProcessList::Terminate(sleeper->Pid(), 2000));
    EXPECT_EQ(sleeper->Wait(1000), 128 + SIGTERM);
}

TEST(ProcessTest, ProgramsThatCannotRunAreReportedNotStarted)
{
    CTempTree tree;
    tree.WriteFile("not-executable", "#!/bin/sh\nexit 0\n");
    const std::string cases[] = {"", "/no/such/program", "no-such-program-anywhere", tree.PathOf("not-executable"),
                                 tree.Root()};
    for (const std::string& program : cases) {
        SCOPED_TRACE(program);
        EXPECT_FALSE(CProcess::Start({program, {}, {}, EShowWindow::Hidden, {}}));
        EXPECT_FALSE(CProcess::StartDetached({program, {}, {}, EShowWindow::Hidden, {}}));
    }
    EXPECT_FALSE(CProcess::Start({TAVRO_SERVICES_PEER, {}, tree.PathOf("missing folder"), EShowWindow::Hidden, {}}))
        << "a working folder that does not exist fails the start";
}

TEST(ProcessTest, DetachedProgramRunsOnItsOwnAndIsNotOurChild)
{
    CTempTree tree;
    ProcessStartInfo info;
    info.Program = TAVRO_SERVICES_PEER;
    info.Arguments = {"args", tree.PathOf("args.bin"), "铭 学"};
    std::optional<pid_t> pid = CProcess::StartDetached(info);
    ASSERT_TRUE(pid);
    ASSERT_TRUE(WaitForFile(tree.PathOf("args.bin"), 10000));
    // Not our child: waitpid has nothing to wait for.
    EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessTest, TheEndOfADetachedProgramIsAwaited)
{
    std::optional<pid_t> sleeper =
        CProcess::StartDetached({TAVRO_SERVICES_PEER, {"sleep", "1000"}, {}, EShowWindow::Hidden, {}});
    ASSERT_TRUE(sleeper);
    EXPECT_FALSE(CProcess::WaitForEnd(*sleeper, 100)) << "it sleeps for a second";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CProcess::WaitForEnd(*sleeper, 20000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << "the end wakes the wait";
    EXPECT_TRUE(CProcess::WaitForEnd(*sleeper, 0)) << "a process that is gone has ended";
}

TEST(ProcessTest, ProgramsAreFoundInPathWithoutTheWorkingFolder)
{
    std::optional<std::string> shell = CProcess::ResolveProgram("sh");
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->front(), '/');

    CTempTree tree;
    const std::string savedPath = std::getenv("PATH");
    ::setenv("PATH", (":" + savedPath).c_str(), 1);
    const std::string savedFolder = std::filesystem::current_path();
    std::filesystem::copy_file(TAVRO_SERVICES_PEER, tree.PathOf("planted"));
    std::filesystem::current_path(tree.Root());
    EXPECT_FALSE(CProcess::ResolveProgram("planted")) << "an empty PATH entry must not mean the working folder";
    std::filesystem::current_path(savedFolder);
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST(ProcessTest, RunningProcessesAreFoundByNameAndTerminated)
{
    CTempTree tree;
    const std::string name = "tavro-peer-" + std::to_string(::getpid());
    std::filesystem::copy_file(TAVRO_SERVICES_PEER, tree.PathOf(name));
    std::filesystem::permissions(tree.PathOf(name), std::filesystem::perms::owner_all);

    std::optional<CChildProcess> polite = CProcess::Start({tree.PathOf(name), {"sleep", "20000"}, {}, {}, {}});
    std::optional<CChildProcess> stubborn =
        CProcess::Start({tree.PathOf(name), {"ignore-term", "20000", tree.PathOf("ready")}, {}, {}, {}});
    ASSERT_TRUE(polite && stubborn);

    std::vector<pid_t> found = CProcessList::FindByExecutableName(name);
    std::sort(found.begin(), found.end());
    std::vector<pid_t> expected = {polite->Pid(), stubborn->Pid()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(CProcessList::FindByExecutableName(name + "x").empty());
    EXPECT_TRUE(CProcessList::FindByExecutableName(name.substr(0, 5)).empty());

    // The stubborn one must ignore SIGTERM before it is asked to end.
    ASSERT_TRUE(WaitForFile(tree.PathOf("ready"), 10000));
    EXPECT_TRUE(CProcessList::Terminate(polite->Pid(), 3000));
    EXPECT_EQ(polite->Wait(1000), 128 + SIGTERM);
    const auto start = Clock::now();
    EXPECT_TRUE(CProcessList::Terminate(stubborn->Pid(), 300));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(stubborn->Wait(1000), 128 + SIGKILL);
    EXPECT_TRUE(CProcessList::FindByExecutableName(name).empty());
}

TEST(ProcessTest, AProgramFileFindsOnlyItsOwnProcessesNotANamesakeElsewhere)
{
    // Two installations of one program: the user's and another one (a test's).
    CTempTree tree;
    tree.MakeFolder("mine");
    tree.MakeFolder("theirs");
    const std::string mine = tree.PathOf("mine/Lectern");
    const std::string theirs = tree.PathOf("theirs/Lectern");
    for (const std::string& file : {mine, theirs}) {
        std::filesystem::copy_file(TAVRO_SERVICES_PEER, file);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    std::filesystem::create_directory_symlink(tree.PathOf("mine"), tree.PathOf("link"));
    std::optional<CChildProcess> mineRunning = CProcess::Start({mine, {"sleep", "20000"}, {}, {}, {}});
    std::optional<CChildProcess> theirsRunning = CProcess::Start({theirs, {"sleep", "20000"}, {}, {}, {}});
    ASSERT_TRUE(mineRunning && theirsRunning);

    const std::vector<pid_t> onlyMine = {mineRunning->Pid()};
    EXPECT_EQ(CProcessList::FindByExecutablePath(mine), onlyMine);
    EXPECT_EQ(CProcessList::FindByExecutablePath(tree.PathOf("link/Lectern")), onlyMine) << "the same file";
    EXPECT_EQ(CProcessList::FindByExecutablePath(tree.PathOf("theirs/../mine/Lectern")), onlyMine);
    EXPECT_TRUE(CProcessList::FindByExecutablePath(tree.PathOf("Lectern")).empty());
    EXPECT_TRUE(CProcessList::FindByExecutablePath("Lectern").empty()) << "a bare name is no installation";
    // An update replaces the file while the old program still runs.
    std::filesystem::remove(mine);
    EXPECT_EQ(CProcessList::FindByExecutablePath(mine), onlyMine);

    EXPECT_TRUE(CProcessList::Terminate(mineRunning->Pid(), 3000));
    EXPECT_TRUE(CProcessList::Terminate(theirsRunning->Pid(), 3000));
    mineRunning->Wait(1000);
    theirsRunning->Wait(1000);
}

TEST(ProcessTest, TheOpenerGetsTheTargetAsItsOnlyArgument)
{
    CTempTree tree;
    // The stand-in opener: the peer, which records its arguments in the file
    // that TAVRO_PEER_ARGS_FILE names.
    ::setenv(CDesktopOpener::OPENER_VARIABLE, TAVRO_SERVICES_PEER, 1);
    ::setenv("TAVRO_PEER_ARGS_FILE", tree.PathOf("got").c_str(), 1);

    const std::string url = "http://127.0.0.1:8108/课件 1/index.htm?a=1&b=$HOME";
    EXPECT_TRUE(CDesktopOpener::Open(url));
    ASSERT_TRUE(WaitForFile(tree.PathOf("got"), 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::string> got = SplitNul(ReadFileText(tree.PathOf("got")));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], url);
    ::unsetenv("TAVRO_PEER_ARGS_FILE");

    EXPECT_FALSE(CDesktopOpener::Open("--help")) << "an option-like target is refused";
    EXPECT_FALSE(CDesktopOpener::Open(""));
    ::unsetenv(CDesktopOpener::OPENER_VARIABLE);
    EXPECT_EQ(CDesktopOpener::OpenerProgram(), "xdg-open");
}

} // namespace
