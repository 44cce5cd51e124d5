// The Leafer program on X servers of the test's own: without a tray host it
// serves as it does without a display; with trayer as the tray, its icon is
// embedded, a double-click opens the browser again, the menu shows About and
// ends the viewer, and SIGTERM ends it with its port free. The servers are
// private, so the clicks meet no other test's windows.
#include "leafer/server/WebServer.h"
#include "leafer/tests/HttpTestClient.h"

#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool IsPortFree(int port)
{
    const int fd = CWebServer::OpenListeningSocket(port, 1);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int PortOf(const std::string& url)
{
    const std::string prefix = "http://127.0.0.1:";
    return url.compare(0, prefix.size(), prefix) == 0 ? std::atoi(url.c_str() + prefix.size()) : -1;
}

class LeaferTrayProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.Start()) << "Xvfb did not start";
        m_tree.MakeFolder("run");
        chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_tree.PathOf("browser.txt") + "\"\n");
        chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        m_tree.WriteFile("lib/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("lib/c1/index.htm", "<html>course one</html>");
    }

    bool StartViewer()
    {
        return m_viewer.Start(
            {LEAFER_PROGRAM, m_tree.PathOf("lib/c1/index.htm")},
            m_display.Environment({"HOME=" + m_tree.PathOf("home"), "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                                   "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
                                   "TAVRO_OPENER=" + m_tree.PathOf("opener.sh"), "LC_ALL=C.UTF-8"}),
            m_tree.PathOf("viewer.out"));
    }

    // The browser stub's lines once there are count of them.
    std::vector<std::string> BrowserUrls(size_t count)
    {
        std::vector<std::string> lines;
        WaitFor(
            [&] {
                lines.clear();
                std::istringstream text(ReadFileText(m_tree.PathOf("browser.txt")));
                for (std::string line; std::getline(text, line);)
                    lines.push_back(line);
                return lines.size() >= count;
            },
            10s);
        return lines;
    }

    std::string LogText() const
    {
        std::string text;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_tree.PathOf("data/Tavro/log"), error))
            if (entry.is_regular_file() && !entry.is_symlink())
                text += ReadFileText(entry.path().string());
        return text;
    }

    // The viewer's icon in the tray, once it is embedded.
    std::optional<CPrivateDisplay::IconPlace> WaitForIcon()
    {
        std::vector<CPrivateDisplay::IconPlace> icons;
        if (!WaitFor(
                [&] {
                    icons = m_display.TrayIcons();
                    return icons.size() == 1;
                },
                15s))
            return std::nullopt;
        return icons.front();
    }

    // The first shown window with the exact name, now.
    std::optional<CPrivateDisplay::IconPlace> FindWindow(const std::string& name)
    {
        const std::string file = m_tree.PathOf("geometry.txt");
        std::filesystem::remove(file);
        if (CTestChildProcess::Run({"sh", "-c", "xdotool search --onlyvisible --name \"$1\" getwindowgeometry --shell",
                                    "sh", "^" + name + "$"},
                                   file, 5s, {"DISPLAY=" + m_display.Name()}) != 0)
            return std::nullopt;
        std::istringstream text(ReadFileText(file));
        std::map<std::string, int> values;
        for (std::string line; std::getline(text, line);) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos && values.count(line.substr(0, equals)) == 0)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
        if (values["WIDTH"] < 10)
            return std::nullopt;
        return CPrivateDisplay::IconPlace{values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    }

    std::optional<CPrivateDisplay::IconPlace> WaitForWindow(const std::string& name)
    {
        std::optional<CPrivateDisplay::IconPlace> place;
        WaitFor([&] { return (place = FindWindow(name)).has_value(); }, 10s);
        return place;
    }

    // How many windows of the viewer are shown now (its tray icon, its menu, ...).
    int ShownViewerWindows()
    {
        const std::string file = m_tree.PathOf("windows.txt");
        std::filesystem::remove(file);
        CTestChildProcess::Run({"xdotool", "search", "--onlyvisible", "--class", "Leafer"}, file, 5s,
                               {"DISPLAY=" + m_display.Name()});
        const std::string text = ReadFileText(file);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // Opens the tray menu with a right click and waits until it shows.
    bool OpenMenu(const CPrivateDisplay::IconPlace& icon)
    {
        const int before = ShownViewerWindows();
        return ClickIcon(icon, "3", 1) && WaitFor([&] { return ShownViewerWindows() > before; }, 10s);
    }

    bool ClickIcon(const CPrivateDisplay::IconPlace& icon, const std::string& button, int times)
    {
        return m_display.Xdotool({"mousemove", std::to_string(icon.CentreX()), std::to_string(icon.CentreY()), "click",
                                  "--repeat", std::to_string(times), "--delay", "80", button});
    }

    CPrivateDisplay m_display;
    CTempTree m_tree;
    CTestChildProcess m_viewer;
};

TEST_F(LeaferTrayProgramTest, WithoutATrayHostTheViewerServesAsBefore)
{
    ASSERT_TRUE(StartViewer());
    const std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(urls.size(), 1u) << ReadFileText(m_tree.PathOf("viewer.out"));
    const int port = PortOf(urls[0]);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(HttpGet(port, "/c1/index.htm", host).m_body, "<html>course one</html>");
    EXPECT_TRUE(WaitFor([&] { return LogText().find("no notification area") != std::string::npos; }, 10s)) << LogText();
    EXPECT_TRUE(m_display.TrayIcons().empty());

    ASSERT_TRUE(m_viewer.Signal(SIGTERM));
    EXPECT_EQ(m_viewer.Wait(10s), 0);
    EXPECT_TRUE(IsPortFree(port));
}

TEST_F(LeaferTrayProgramTest, ADoubleClickOnTheIconOpensTheBrowserAgainAndAboutLeavesItRunning)
{
    ASSERT_TRUE(m_display.StartTrayHost()) << "trayer did not take the tray selection";
    ASSERT_TRUE(StartViewer());
    const std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(urls.size(), 1u) << ReadFileText(m_tree.PathOf("viewer.out"));
    const int port = PortOf(urls[0]);
    const std::optional<CPrivateDisplay::IconPlace> icon = WaitForIcon();
    ASSERT_TRUE(icon) << "the viewer's icon was not embedded in the tray";

    ASSERT_TRUE(ClickIcon(*icon, "1", 2));
    EXPECT_EQ(BrowserUrls(2), std::vector<std::string>(2, urls[0]));

    // The menu at the icon; the keyboard picks "关于(&A)..." (the separator is skipped).
    ASSERT_TRUE(OpenMenu(*icon)) << "the tray menu did not open";
    ASSERT_TRUE(m_display.Xdotool({"key", "--delay", "60", "Down", "Down", "Down", "Return"}));
    const std::optional<CPrivateDisplay::IconPlace> about = WaitForWindow("关于");
    ASSERT_TRUE(about) << "About did not show";

    // Its picture for the record (build/screenshots/leafer/about.png).
    {
        ::setenv("DISPLAY", m_display.Name().c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        int argc = 1;
        char name[] = "leafer_tray_e2e";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        std::filesystem::create_directories(LEAFER_SCREENSHOT_DIR);
        std::this_thread::sleep_for(500ms); // painted
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->grabWindow(0, about->x, about->y, about->width, about->height)
                        .save(QString::fromStdString(std::string(LEAFER_SCREENSHOT_DIR) + "/about.png")));
    }

    // "确定" closes it (its place in the box's layout); the viewer goes on.
    ASSERT_TRUE(
        m_display.Xdotool({"mousemove", std::to_string(about->x + 303), std::to_string(about->y + 170), "click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !FindWindow("关于"); }, 10s)) << "About stayed open";
    ASSERT_TRUE(ClickIcon(*icon, "1", 2));
    EXPECT_EQ(BrowserUrls(3), std::vector<std::string>(3, urls[0])) << "the viewer ended with its About box";

    ASSERT_TRUE(m_viewer.Signal(SIGTERM));
    EXPECT_EQ(m_viewer.Wait(10s), 0);
    EXPECT_TRUE(IsPortFree(port));
}

TEST_F(LeaferTrayProgramTest, TheMenusExitEndsTheViewerWithItsPortFree)
{
    ASSERT_TRUE(m_display.StartTrayHost());
    ASSERT_TRUE(StartViewer());
    const std::vector<std::string> urls = BrowserUrls(1);
    ASSERT_EQ(urls.size(), 1u);
    const int port = PortOf(urls[0]);
    const std::optional<CPrivateDisplay::IconPlace> icon = WaitForIcon();
    ASSERT_TRUE(icon);

    ASSERT_TRUE(OpenMenu(*icon)) << "the tray menu did not open";
    ASSERT_TRUE(m_display.Xdotool({"key", "--delay", "60", "Down", "Down", "Down", "Down", "Return"}));
    EXPECT_EQ(m_viewer.Wait(10s), 0) << "the menu's exit did not end the viewer";
    EXPECT_TRUE(IsPortFree(port));
    EXPECT_NE(LogText().find("Closing the viewer (its menu)"), std::string::npos);
}

} // namespace
