// The Leafer program as a user's desktop starts it: with data and runtime
// folders in a temporary tree and a recording stub as the browser opener.
#include "framework/system/SingleInstanceLock.h"
#include "framework/system/VersionNote.h"
#include "leafer/server/CourseServer.h"
#include "leafer/server/WebServer.h"
#include "leafer/tests/HttpTestClient.h"
#include "tests/support/TestProcess.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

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
        std::vector<std::string> environment = InheritedTestVariables();
        environment.insert(environment.end(),
                           {"HOME=" + m_tree.PathOf("home"), "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                            "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"), "TAVRO_OPENER=" + m_tree.PathOf("opener.sh"),
                            "LEAFER_STUB_RECORD=" + m_tree.PathOf("stub.txt"), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"});
        return environment;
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
    CTestChildProcess viewer;
    ASSERT_TRUE(viewer.Start({LEAFER_PROGRAM, m_tree.PathOf("lib/c1/001/Flarebox/index.html")}, Environment()));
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
    ASSERT_TRUE(viewer.Signal(SIGTERM));
    EXPECT_EQ(0, viewer.Wait(5s));
    int fd = CWebServer::OpenListeningSocket(port, 1);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

// Whether this process could take the viewer's single-instance lock now, in
// the runtime folder the viewers of the test use.
bool ViewerLockIsFree(const std::string& runtimeFolder)
{
    CScopedEnv runtime("XDG_RUNTIME_DIR", runtimeFolder);
    return CSingleInstanceLock::TryAcquire("Leafer").has_value();
}

// The texts of the viewer's log files.
std::string LogText(const std::string& folder)
{
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && !entry.is_symlink())
            text += ReadFileText(entry.path().string());
    return text;
}

// The session ending (SIGTERM) or Ctrl+C (SIGINT) closes the viewer the way
// a newer viewer's request does: the server stops and the program ends by
// itself (exit 0, not killed by the signal), so the port is free at once and
// the single-instance lock is free for the next viewer.
TEST_F(LeaferProgramTest, AnEndSignalClosesTheViewerWithItsPortAndLockFreed)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        std::filesystem::remove(m_tree.PathOf("browser.txt"));
        CTestChildProcess viewer;
        ASSERT_TRUE(viewer.Start({LEAFER_PROGRAM, m_tree.PathOf("lib/c2/index.htm")}, Environment()));
        std::vector<std::string> urls = BrowserUrls(1);
        ASSERT_EQ(1u, urls.size());
        const int port = PortOf(urls[0]);
        EXPECT_FALSE(IsPortFree(port));
        EXPECT_FALSE(ViewerLockIsFree(m_tree.PathOf("run"))) << "the running viewer holds the lock";

        ASSERT_TRUE(viewer.Signal(signalNumber));
        EXPECT_EQ(viewer.Wait(5s), 0);
        EXPECT_TRUE(IsPortFree(port));
        EXPECT_TRUE(ViewerLockIsFree(m_tree.PathOf("run")));
        EXPECT_NE(LogText(m_tree.PathOf("data/Tavro/log"))
                      .find("Closing the viewer (signal " + std::to_string(signalNumber) + ")"),
                  std::string::npos);
    }
}

TEST_F(LeaferProgramTest, BusyDefaultPortMovesTheViewerToTheNextPort)
{
    int held = CWebServer::OpenListeningSocket(CCourseServer::DEFAULT_PORT, 1);
    if (held < 0 || !IsPortFree(CCourseServer::DEFAULT_PORT + 1)) {
        if (held >= 0)
            close(held);
        GTEST_SKIP() << "another program uses port 8108 or 8109";
    }
    CTestChildProcess viewer;
    viewer.Start({LEAFER_PROGRAM, m_tree.PathOf("lib/c2/index.htm")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    close(held);
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ("http://127.0.0.1:8109", urls[0]);
    EXPECT_EQ("<html>course two</html>", HttpGet(8109, "/c2/index.htm", "127.0.0.1:8109").m_body);
    viewer.Signal(SIGTERM);
    EXPECT_EQ(0, viewer.Wait(5s));
}

TEST_F(LeaferProgramTest, SecondViewerMakesTheFirstGiveUpItsPort)
{
    CTestChildProcess first;
    first.Start({LEAFER_PROGRAM, m_tree.PathOf("lib/c1/001/Flarebox/index.html")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(1u, urls.size());
    int firstPort = PortOf(urls[0]);

    CTestChildProcess second;
    second.Start({LEAFER_PROGRAM, m_tree.PathOf("lib/c2/index.htm")}, Environment());
    EXPECT_EQ(0, first.Wait(6s));
    urls = BrowserUrls(2);
    ASSERT_EQ(2u, urls.size());
    int secondPort = PortOf(urls[1]);
    EXPECT_EQ(firstPort, secondPort);
    std::string host = "127.0.0.1:" + std::to_string(secondPort);
    EXPECT_EQ("http://" + host + "/c2/index.htm", HttpGet(secondPort, "/", host).Header("location"));

    second.Signal(SIGINT);
    EXPECT_EQ(0, second.Wait(5s));
}

TEST_F(LeaferProgramTest, WithoutPageANewerInstalledCopyTakesTheCourse)
{
    // The course folder's own viewer copy, with its catalogue beside it.
    const std::string courseViewer = m_tree.PathOf("lib/c2/Leafer");
    std::filesystem::copy_file(LEAFER_PROGRAM, courseViewer);
    const std::string installed = m_tree.PathOf("data/Tavro/Leafer/Leafer");
    std::filesystem::create_directories(m_tree.PathOf("data/Tavro/Leafer"));
    std::filesystem::copy_file(STUB_VIEWER_NEW, installed);

    CTestChildProcess handing;
    handing.Start({courseViewer}, Environment());
    EXPECT_EQ(0, handing.Wait(10s));
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(m_tree.PathOf("stub.txt")).empty(); }, 5s));
    EXPECT_EQ(m_tree.PathOf("lib/c2/index.htm") + "\n", ReadFileText(m_tree.PathOf("stub.txt")));
    EXPECT_EQ("99.0.0.0", CVersionNote::GetFileVersionString(installed)); // not overwritten by the older copy

    // Started with a page, the same copy serves the course itself.
    CTestChildProcess serving;
    serving.Start({courseViewer, m_tree.PathOf("lib/c2/index.htm")}, Environment());
    std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ(m_tree.PathOf("lib/c2/index.htm") + "\n", ReadFileText(m_tree.PathOf("stub.txt")));
    serving.Signal(SIGTERM);
    EXPECT_EQ(0, serving.Wait(5s));
}

} // namespace
