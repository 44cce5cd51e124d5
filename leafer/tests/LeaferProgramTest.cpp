// The Leafer program as a user's desktop starts it: with data and runtime
// folders in a temporary tree and a recording stub as the browser opener.
#include "CourseServer.h"
#include "HttpTestClient.h"
#include "TestProcess.h"
#include "VersionNote.h"
#include "WebServer.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Polls until condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// One started viewer process; killed if a test leaves it running.
class CViewerProcess
{
public:
    CViewerProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment)
    {
        std::vector<std::string> argvText = {program};
        argvText.insert(argvText.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : argvText)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<std::string> envText = environment;
        std::vector<char*> envp;
        for (std::string& text : envText)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~CViewerProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The exit code once the process ended within limit; -1 otherwise.
    int WaitForExit(std::chrono::milliseconds limit)
    {
        int status = 0;
        bool ended = WaitFor([&] { return m_exited || waitpid(m_pid, &status, WNOHANG) == m_pid; }, limit);
        if (!ended)
            return -1;
        if (!m_exited) {
            m_exited = true;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return m_exitCode;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_exitCode = -1;
};

class LeaferProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("run");
        chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_tree.PathOf("browser.txt") + "\"\n");
        chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        m_tree.WriteFile("lib/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("lib/c1/001/Flarebox/index.html", "<html>chapter one</html>");
        m_tree.WriteFile("lib/c2/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("lib/c2/index.htm", "<html>course two</html>");
    }

    std::vector<std::string> Environment() const
    {
        return {"HOME=" + m_tree.PathOf("home"),
                "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
                "TAVRO_OPENER=" + m_tree.PathOf("opener.sh"),
                "LEAFER_STUB_RECORD=" + m_tree.PathOf("stub.txt"),
                "PATH=/usr/bin:/bin",
                "LC_ALL=C.UTF-8"};
    }

    // The lines the browser stub received, once there are count of them.
    std::vector<std::string> BrowserUrls(size_t count)
    {
        std::vector<std::string> lines;
        WaitFor(
            [&] {
                lines.clear();
                std::string text = ReadFileText(m_tree.PathOf("browser.txt"));
                size_t begin = 0, end;
                while ((end = text.find('\n', begin)) != std::string::npos) {
                    lines.push_back(text.substr(begin, end - begin));
                    begin = end + 1;
                }
                return lines.size() >= count;
            },
            10s);
        return lines;
    }

    static int PortOf(const std::string& url)
    {
        const std::string prefix = "http://127.0.0.1:";
        if (url.compare(0, prefix.size(), prefix) != 0)
            return -1;
        return std::atoi(url.c_str() + prefix.size());
    }

    CTempTree m_tree;
};

// True when nothing listens on the port right now.
bool IsPortFree(int port)
{
    int fd = CWebServer::OpenListeningSocket(port, 1);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

TEST_F(LeaferProgramTest, ServesTheCourseInstallsItselfAndOpensTheBrowser)
{
    bool defaultPortFree = IsPortFree(CCourseServer::DEFAULT_PORT);
    CViewerProcess viewer(LEAFER_PROGRAM, {m_tree.PathOf("lib/c1/001/Flarebox/index.html")}, Environment());
    ASSERT_TRUE(viewer.Started());
    std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(1u, urls.size());
    int port = PortOf(urls[0]);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(port), urls[0]);
    EXPECT_GE(port, CCourseServer::DEFAULT_PORT);
    EXPECT_LE(port, CCourseServer::DEFAULT_PORT + CCourseServer::PORT_RETRIES);
    if (defaultPortFree) {
        EXPECT_EQ("http://127.0.0.1:8108", urls[0]);
    }

    std::string host = "127.0.0.1:" + std::to_string(port);
    CHttpResponse home = HttpGet(port, "/", host);
    EXPECT_EQ(302, home.m_status);
    EXPECT_EQ("http://" + host + "/c1/001/Flarebox/index.html", home.Header("location"));
    EXPECT_EQ("<html>chapter one</html>", HttpGet(port, "/c1/001/Flarebox/index.html", host).m_body);

    const std::string installed = m_tree.PathOf("data/Tavro/Leafer/Leafer");
    EXPECT_EQ(CVersionNote::GetFileVersionString(LEAFER_PROGRAM), CVersionNote::GetFileVersionString(installed));
    const std::string entry = m_tree.PathOf("data/applications/tavro-leafer.desktop");
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_NE(std::string::npos, ReadFileText(entry).find("Exec=\"" + installed + "\" %f\n"));
    EXPECT_EQ(0, RunProgram({"desktop-file-validate", entry}));

    // SIGTERM ends it cleanly and frees the port.
    ASSERT_EQ(0, kill(viewer.Pid(), SIGTERM));
    EXPECT_EQ(0, viewer.WaitForExit(5s));
    int fd = CWebServer::OpenListeningSocket(port, 1);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

TEST_F(LeaferProgramTest, BusyDefaultPortMovesTheViewerToTheNextPort)
{
    int held = CWebServer::OpenListeningSocket(CCourseServer::DEFAULT_PORT, 1);
    if (held < 0 || !IsPortFree(CCourseServer::DEFAULT_PORT + 1)) {
        if (held >= 0)
            close(held);
        GTEST_SKIP() << "another program uses port 8108 or 8109";
    }
    CViewerProcess viewer(LEAFER_PROGRAM, {m_tree.PathOf("lib/c2/index.htm")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    close(held);
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ("http://127.0.0.1:8109", urls[0]);
    EXPECT_EQ("<html>course two</html>", HttpGet(8109, "/c2/index.htm", "127.0.0.1:8109").m_body);
    kill(viewer.Pid(), SIGTERM);
    EXPECT_EQ(0, viewer.WaitForExit(5s));
}

TEST_F(LeaferProgramTest, SecondViewerMakesTheFirstGiveUpItsPort)
{
    CViewerProcess first(LEAFER_PROGRAM, {m_tree.PathOf("lib/c1/001/Flarebox/index.html")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(1u, urls.size());
    int firstPort = PortOf(urls[0]);

    CViewerProcess second(LEAFER_PROGRAM, {m_tree.PathOf("lib/c2/index.htm")}, Environment());
    EXPECT_EQ(0, first.WaitForExit(6s));
    urls = BrowserUrls(2);
    ASSERT_EQ(2u, urls.size());
    int secondPort = PortOf(urls[1]);
    EXPECT_EQ(firstPort, secondPort);
    std::string host = "127.0.0.1:" + std::to_string(secondPort);
    EXPECT_EQ("http://" + host + "/c2/index.htm", HttpGet(secondPort, "/", host).Header("location"));

    kill(second.Pid(), SIGINT);
    EXPECT_EQ(0, second.WaitForExit(5s));
}

TEST_F(LeaferProgramTest, WithoutPageANewerInstalledCopyTakesTheCourse)
{
    // The course folder's own viewer copy, with its catalogue beside it.
    const std::string courseViewer = m_tree.PathOf("lib/c2/Leafer");
    std::filesystem::copy_file(LEAFER_PROGRAM, courseViewer);
    const std::string installed = m_tree.PathOf("data/Tavro/Leafer/Leafer");
    std::filesystem::create_directories(m_tree.PathOf("data/Tavro/Leafer"));
    std::filesystem::copy_file(STUB_VIEWER_NEW, installed);

    CViewerProcess handing(courseViewer, {}, Environment());
    EXPECT_EQ(0, handing.WaitForExit(10s));
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(m_tree.PathOf("stub.txt")).empty(); }, 5s));
    EXPECT_EQ(m_tree.PathOf("lib/c2/index.htm") + "\n", ReadFileText(m_tree.PathOf("stub.txt")));
    EXPECT_EQ("99.0.0.0", CVersionNote::GetFileVersionString(installed)); // not overwritten by the older copy

    // Started with a page, the same copy serves the course itself.
    CViewerProcess serving(courseViewer, {m_tree.PathOf("lib/c2/index.htm")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ(m_tree.PathOf("lib/c2/index.htm") + "\n", ReadFileText(m_tree.PathOf("stub.txt")));
    kill(serving.Pid(), SIGTERM);
    EXPECT_EQ(0, serving.WaitForExit(5s));
}

} // namespace
