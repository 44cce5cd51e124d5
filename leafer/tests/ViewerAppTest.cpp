// The application object's course changes, on the default ports (these tests
// take turns with the program tests).
#include "leafer/app/ViewerApp.h"

#include "leafer/server/WebServer.h"
#include "leafer/tests/HttpTestClient.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

class ViewerAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_tree.PathOf("browser.txt") + "\"\n");
        chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        setenv("TAVRO_OPENER", m_tree.PathOf("opener.sh").c_str(), 1);
        setenv("LEAFER_STUB_RECORD", m_tree.PathOf("stub.txt").c_str(), 1);
        m_tree.WriteFile("lib/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("lib/c1/index.htm", "one");
        m_tree.WriteFile("other/c2/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("other/c2/index.htm", "two");
    }

    std::string WaitForFileText(const std::string& name, size_t lines)
    {
        std::string text;
        WaitFor(
            [&] {
                text = ReadFileText(m_tree.PathOf(name));
                return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
            },
            std::chrono::seconds(10));
        return text;
    }

    CTempTree m_tree;
};

TEST_F(ViewerAppTest, FailedHandOverSwitchesTheServerToTheNewCourse)
{
    // A running program that cannot be started again (it is gone).
    CViewerApp app({"Leafer"}, m_tree.PathOf("gone/Leafer"), m_tree.PathOf("data"));
    ASSERT_EQ(CViewerApp::EStart::SERVING, app.ServeCourse(m_tree.PathOf("lib/c1/index.htm")));
    int port = app.ServerPort();
    ASSERT_GT(port, 0);
    std::string host = "127.0.0.1:" + std::to_string(port);

    EXPECT_EQ(CViewerApp::EStart::SERVING, app.OnOpenOtherCourse(m_tree.PathOf("other/c2/index.htm")));
    EXPECT_EQ(port, app.ServerPort());
    EXPECT_EQ("http://" + host + "/c2/index.htm", HttpGet(port, "/", host).Header("location"));
    EXPECT_EQ("two", HttpGet(port, "/c2/index.htm", host).m_body);
    EXPECT_EQ("http://" + host + "\nhttp://" + host + "\n", WaitForFileText("browser.txt", 2));
    app.ExitInstance();
}

TEST_F(ViewerAppTest, AnotherCourseGoesToANewerInstalledCopy)
{
    std::filesystem::create_directories(m_tree.PathOf("data/Tavro/Leafer"));
    std::filesystem::copy_file(STUB_VIEWER_NEW, m_tree.PathOf("data/Tavro/Leafer/Leafer"));
    std::filesystem::create_directories(m_tree.PathOf("lib/c1"));
    std::filesystem::copy_file(LEAFER_PROGRAM, m_tree.PathOf("lib/c1/Leafer"));
    CViewerApp app({"Leafer"}, m_tree.PathOf("lib/c1/Leafer"), m_tree.PathOf("data"));

    EXPECT_EQ(CViewerApp::EStart::SERVING, app.OnOpenOtherCourse("")); // dialog cancelled
    EXPECT_EQ(CViewerApp::EStart::HANDED_OVER, app.OnOpenOtherCourse(m_tree.PathOf("other/c2/index.htm")));
    EXPECT_EQ(m_tree.PathOf("other/c2/index.htm") + "\n", WaitForFileText("stub.txt", 1));
    EXPECT_EQ(-1, app.ServerPort());
}

TEST_F(ViewerAppTest, APageInTheHomeFolderIsNotServed)
{
    // Serving the page's folder would put the whole home on 127.0.0.1.
    m_tree.WriteFile("home/page.htm", "loose page");
    m_tree.WriteFile("home/.ssh/id_ed25519", "private key");
    CScopedEnv home("HOME", m_tree.PathOf("home"));
    CViewerApp app({"Leafer"}, m_tree.PathOf("gone/Leafer"), m_tree.PathOf("data"));
    EXPECT_EQ(CViewerApp::EStart::NO_PAGE, app.ServeCourse(m_tree.PathOf("home/page.htm")));
    EXPECT_EQ(-1, app.ServerPort());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ("", ReadFileText(m_tree.PathOf("browser.txt")));
}

TEST_F(ViewerAppTest, NoBrowserWhenNoPortCouldBeOpened)
{
    std::vector<int> held;
    for (int port = CCourseServer::DEFAULT_PORT; port <= CCourseServer::DEFAULT_PORT + CCourseServer::PORT_RETRIES;
         ++port) {
        int fd = CWebServer::OpenListeningSocket(port, 1);
        if (fd >= 0)
            held.push_back(fd);
    }
    bool allHeld = held.size() == CCourseServer::PORT_RETRIES + 1;
    if (allHeld) {
        CViewerApp app({"Leafer"}, m_tree.PathOf("gone/Leafer"), m_tree.PathOf("data"));
        EXPECT_EQ(CViewerApp::EStart::SERVING, app.ServeCourse(m_tree.PathOf("lib/c1/index.htm")));
        EXPECT_EQ(-1, app.ServerPort());
        EXPECT_FALSE(app.OnOpenCourse());
        // An opener started by mistake would have written its URL by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ("", ReadFileText(m_tree.PathOf("browser.txt")));
    }
    for (int fd : held)
        close(fd);
    if (!allHeld)
        GTEST_SKIP() << "another program uses a port of 8108..8113";
}

} // namespace
