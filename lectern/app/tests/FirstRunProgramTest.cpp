// The splash, the first-run guide and the about box of the real program on
// the X server test.sh starts, driven with xdotool and read back with
// xwininfo, ffmpeg's X grabber and xclip.
#include "lectern/app/AboutDlg.h"
#include "lectern/app/GuideDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr const char* CONTACT = "27182818";

struct XWindow
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The mapped children of the root window of a given size.
std::vector<XWindow> MappedWindowsOfSize(int width, int height)
{
    std::string tree;
    std::vector<XWindow> found;
    if (RunProgram({"xwininfo", "-root", "-children"}, &tree) != 0)
        return found;
    std::vector<std::string> ids;
    const std::regex child(R"((0x[0-9a-f]+) .*: \(.*\)\s+(\d+)x(\d+)\+)");
    std::istringstream lines(tree);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_search(line, match, child) && std::stoi(match[2]) == width && std::stoi(match[3]) == height)
            ids.push_back(match[1]);
    }
    for (const std::string& id : ids) {
        std::string report;
        if (RunProgram({"xwininfo", "-id", id}, &report) != 0 ||
            report.find("Map State: IsViewable") == std::string::npos)
            continue;
        found.push_back({CXScreen::ReportField(report, "Absolute upper-left X:"),
                         CXScreen::ReportField(report, "Absolute upper-left Y:"), width, height});
    }
    return found;
}

// A screen rectangle read with ffmpeg's X grabber.
QImage Grab(const std::string& display, const XWindow& area, const std::string& folder)
{
    const std::string file = folder + "/grab.png";
    if (RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                    std::to_string(area.width) + "x" + std::to_string(area.height), "-i",
                    display + "+" + std::to_string(area.x) + "," + std::to_string(area.y), "-frames:v", "1", file}) !=
        0)
        return {};
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

// Whether the guide shows a page picture pixel for pixel, leaving out its
// close button and the band of the dots.
bool ShowsPage(const QImage& shown, const QImage& page)
{
    if (shown.size() != page.size())
        return false;
    for (int y = 0; y < shown.height(); ++y) {
        if (y >= 426 && y <= 456)
            continue;
        for (int x = 0; x < shown.width(); ++x) {
            if (x >= 759 && x <= 786 && y >= 14 && y <= 41)
                continue;
            if (shown.pixel(x, y) != page.pixel(x, y))
                return false;
        }
    }
    return true;
}

class FirstRunProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        ASSERT_NE(display, nullptr) << "needs the X server that test.sh starts";
        m_display = display;
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_dataFolder = m_tree.PathOf("home/.local/share/Tavro");
        fs::create_directories(m_dataFolder);
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_display);
        environment.insert(environment.end(), {
                                                  std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLog(),
                                                  // Every endpoint setting empty: no file, and the two the forms
                                                  // show given here.
                                                  "TAVRO_ENDPOINTS_FILE=" + m_tree.PathOf("no-endpoints.json"),
                                                  "TAVRO_MAKER_NAME=",
                                                  std::string("TAVRO_FEEDBACK_CONTACT=") + CONTACT,
                                              });
        return environment;
    }

    std::string BoxLog() const { return m_tree.PathOf("boxes.txt"); }

    // Starts the program and waits for its main window on the screen.
    bool StartLectern(CTestChildProcess& lectern, XWindow& main)
    {
        if (!lectern.Start({LECTERN_PROGRAM}, Environment()))
            return false;
        return WaitFor(
            [&] {
                const std::vector<XWindow> windows = MappedWindowsOfSize(CLecternDlg::WIDTH, CLecternDlg::HEIGHT);
                if (windows.empty())
                    return false;
                main = windows.front();
                return true;
            },
            20s);
    }

    void CloseLectern(CTestChildProcess& lectern)
    {
        ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
        ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    }

    std::string m_display;
    CTempTree m_tree;
    std::string m_dataFolder;
};

TEST_F(FirstRunProgramTest, AFreshInstallationShowsTheGuideOnceOverACover)
{
    ASSERT_FALSE(CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value()) << "another recorder is running";
    m_tree.WriteFile("home/.local/share/Tavro/FreshInstall", "");
    const QImage first = QImage(QString::fromStdString(std::string(TAVRO_BIN_DIR) + "/images/nav_1.png"))
                             .convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(QString::fromStdString(std::string(TAVRO_BIN_DIR) + "/images/nav_2.png"))
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(first.size(), QSize(800, 496));

    CTestChildProcess lectern;
    XWindow main;
    ASSERT_TRUE(StartLectern(lectern, main));
    // The splash has gone by the time the main window shows.
    EXPECT_TRUE(MappedWindowsOfSize(160, 160).empty());

    XWindow guide;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<XWindow> guides = MappedWindowsOfSize(CGuideDlg::WIDTH, CGuideDlg::HEIGHT);
            if (guides.empty())
                return false;
            guide = guides.front();
            return true;
        },
        10s))
        << "no guide";
    EXPECT_EQ(guide.x, main.x + (CLecternDlg::WIDTH - CGuideDlg::WIDTH) / 2);
    EXPECT_EQ(guide.y, main.y + (CLecternDlg::HEIGHT - CGuideDlg::HEIGHT) / 2);
    // The cover lies over the main window: two windows of its size there now.
    EXPECT_EQ(MappedWindowsOfSize(CLecternDlg::WIDTH, CLecternDlg::HEIGHT).size(), 2u);
    const std::string folder = m_tree.PathOf("");
    EXPECT_TRUE(WaitFor([&] { return ShowsPage(Grab(m_display, guide, folder), first); }, 3s)) << "not the first page";
    EXPECT_TRUE(WaitFor([&] { return ShowsPage(Grab(m_display, guide, folder), second); }, 8s))
        << "the second page never came";
    if (const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        fs::create_directories(screenshots);
        const XWindow screen{0, 0, main.x * 2 + CLecternDlg::WIDTH, main.y * 2 + CLecternDlg::HEIGHT};
        Grab(m_display, screen, folder)
            .save(QString::fromStdString(std::string(screenshots) + "/lectern-guide-page-2.png"));
    }

    // The close cross (759, 14)-(786, 41) ends guide and cover.
    ASSERT_EQ(
        RunProgram({"xdotool", "mousemove", std::to_string(guide.x + 772), std::to_string(guide.y + 27), "click", "1"}),
        0);
    EXPECT_TRUE(WaitFor([&] { return MappedWindowsOfSize(CGuideDlg::WIDTH, CGuideDlg::HEIGHT).empty(); }, 5s));
    EXPECT_TRUE(WaitFor([&] { return MappedWindowsOfSize(CLecternDlg::WIDTH, CLecternDlg::HEIGHT).size() == 1; }, 5s));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(m_dataFolder + "/FreshInstall"); }, 5s));
    CloseLectern(lectern);

    // The next start shows no guide.
    CTestChildProcess again;
    ASSERT_TRUE(StartLectern(again, main));
    std::this_thread::sleep_for(2500ms);
    EXPECT_TRUE(MappedWindowsOfSize(CGuideDlg::WIDTH, CGuideDlg::HEIGHT).empty());
    CloseLectern(again);
}

TEST_F(FirstRunProgramTest, TheAboutBoxOfTheSettingsMenuPutsTheContactOnTheClipboard)
{
    ASSERT_FALSE(CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value()) << "another recorder is running";
    CTestChildProcess lectern;
    XWindow main;
    ASSERT_TRUE(StartLectern(lectern, main));
    // Wait until the start's box is answered, so the window takes clicks.
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLog()).empty(); }, 10s));
    // No camera is chosen on a first start: the media settings open once the
    // window is up; Esc closes them.
    const CXScreen screen(m_display);
    ASSERT_TRUE(screen.DismissWithEscape("系统设置", 20s));

    // The settings button, then 关于我们, the third entry of the menu under it
    // (2-pixel frame, 30-pixel entries).
    ASSERT_EQ(
        RunProgram({"xdotool", "mousemove", std::to_string(main.x + 815), std::to_string(main.y + 26), "click", "1"}),
        0);
    // The menu is up when the title bar's colour just under the button is covered.
    const XWindow underButton{main.x + 807 + 30, main.y + 34 + 10, 1, 1};
    auto menuShown = [&] {
        const QImage pixel = Grab(m_display, underButton, m_tree.PathOf(""));
        return !pixel.isNull() && pixel.pixel(0, 0) != 0xFF384046;
    };
    ASSERT_TRUE(WaitFor(menuShown, 10s)) << "no menu under the settings button";
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(main.x + 807 + 40),
                          std::to_string(main.y + 34 + 2 + 2 * 30 + 15), "click", "1"}),
              0);
    XWindow about;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<XWindow> boxes = MappedWindowsOfSize(CAboutDlg::WIDTH, CAboutDlg::HEIGHT);
            if (boxes.empty())
                return false;
            about = boxes.front();
            return true;
        },
        10s))
        << "no about box";
    const CXScreen::Place root = screen.Root();
    const CPoint expected = CAboutDlg::Placement(CSize(root.width, root.height), 22);
    EXPECT_EQ(about.x, expected.x);
    EXPECT_EQ(about.y, expected.y);
    if (const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        fs::create_directories(screenshots);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/lectern-about-box.png"));
    }

    // The contact button (247, 184)-(317, 209).
    ASSERT_EQ(RunProgram(
                  {"xdotool", "mousemove", std::to_string(about.x + 282), std::to_string(about.y + 196), "click", "1"}),
              0);
    EXPECT_TRUE(WaitFor([&] { return ReadFileText(BoxLog()).find("铭学\tQQ群复制成功\n") != std::string::npos; }, 5s))
        << ReadFileText(BoxLog());
    std::string pasted;
    EXPECT_TRUE(WaitFor(
        [&] {
            pasted.clear();
            return RunProgram({"xclip", "-o", "-selection", "clipboard"}, &pasted) == 0 && pasted == CONTACT;
        },
        5s))
        << pasted;

    // 确定 (374, 246)-(467, 277) closes the box.
    ASSERT_EQ(RunProgram(
                  {"xdotool", "mousemove", std::to_string(about.x + 420), std::to_string(about.y + 261), "click", "1"}),
              0);
    EXPECT_TRUE(WaitFor([&] { return MappedWindowsOfSize(CAboutDlg::WIDTH, CAboutDlg::HEIGHT).empty(); }, 5s));
    CloseLectern(lectern);
}

} // namespace
