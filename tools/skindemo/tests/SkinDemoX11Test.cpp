// skindemo on the X server, driven with xdotool: pointer and keys go through
// the X server and the whole input path of the window layer, and the screen
// is read back from the X server.
#include "skin/tests/SkinTestPictures.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const std::string SKINDEMO = std::string(TAVRO_BIN_DIR) + "/skindemo";
const QRgb STRIP = qRgb(0x38, 0x40, 0x46);
const QRgb FRAME = qRgb(0x29, 0x30, 0x36);
const QRgb WHITE = qRgb(255, 255, 255);
// The program's start.png: a red disc.
const QRgb START_RED = qRgb(0xE5, 0x48, 0x3B);
// What the demo window holds where (the window at (20, 20), 1290 wide):
// the record button at (180, 231) of the window, the level meters at
// (810, 84), the editable combo at (810, 166), 250 x 27, the read-only device
// combo at (810, 203), 412 x 24.
const QPoint DEMO_WINDOW(20, 20);
constexpr int DEMO_WIDTH = 1290;
const QRect RECORD_BUTTON(20 + 180, 20 + 231, 96, 96);
const QRect EDITABLE_COMBO(20 + 810, 20 + 166, 250, 27);
const QRect DEVICE_COMBO(20 + 810, 20 + 203, 412, 24);
// The rename box at (310, 378), 120 x 24; the list at (180, 412), 260 x 300;
// the screenshot's menu at (460, 470).
const QRect RENAME_EDIT(20 + 310, 20 + 378, 120, 24);
const QRect LIST(20 + 180, 20 + 412, 260, 300);
const QPoint SHOT_MENU(20 + 460, 20 + 470);

struct SGeometry
{
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
};

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// One X connection of the test's own, to read the screen; it goes before
// the program ends.
class CScreenEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!HasDisplay()) {
            return;
        }
        static int argc = 3;
        static char name[] = "skindemo_x11_tests";
        static char platformOption[] = "-platform";
        static char platform[] = "xcb";
        static char* argv[] = {name, platformOption, platform, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

const auto* const g_screenEnvironment = ::testing::AddGlobalTestEnvironment(new CScreenEnvironment);

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

int Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    std::vector<std::string> argv = {"timeout", "10", "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, output);
}

// The visible windows of skindemo (none when there are none).
std::vector<std::string> VisibleWindows(bool wait = false)
{
    std::vector<std::string> arguments = {"search"};
    if (wait) {
        arguments.push_back("--sync");
    }
    for (const char* argument : {"--onlyvisible", "--classname", "skindemo"}) {
        arguments.push_back(argument);
    }
    std::string ids;
    std::vector<std::string> windows;
    if (Xdotool(arguments, &ids) != 0) {
        return windows;
    }
    std::istringstream lines(ids);
    std::string id;
    while (lines >> id) {
        windows.push_back(id);
    }
    return windows;
}

// The visible window of skindemo, once there is one.
std::string FindWindow()
{
    const std::vector<std::string> windows = VisibleWindows(true);
    return windows.empty() ? std::string() : windows.front();
}

SGeometry GeometryOf(const std::string& window)
{
    std::string text;
    SGeometry geometry;
    if (Xdotool({"getwindowgeometry", "--shell", window}, &text) != 0) {
        return geometry;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") {
            geometry.x = value;
        } else if (name == "Y") {
            geometry.y = value;
        } else if (name == "WIDTH") {
            geometry.width = value;
        } else if (name == "HEIGHT") {
            geometry.height = value;
        }
    }
    return geometry;
}

bool GeometryIs(const std::string& window, int x, int y, int width, int height)
{
    const SGeometry g = GeometryOf(window);
    return g.x == x && g.y == y && g.width == width && g.height == height;
}

// The visible window of skindemo at the place and of the width (any height).
std::string WindowAt(int x, int y, int width)
{
    for (const std::string& window : VisibleWindows()) {
        const SGeometry g = GeometryOf(window);
        if (g.x == x && g.y == y && g.width == width && g.height > 0) {
            return window;
        }
    }
    return {};
}

bool IsVisible(const std::string& window)
{
    const std::vector<std::string> windows = VisibleWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Whether a screen pixel shows an opaque picture colour through a layered
// window of the given alpha. Xvfb has no compositing manager: the window's
// pixels reach the screen multiplied by its alpha, over nothing.
bool ShowsThrough(QRgb pixel, QRgb picture, int alpha)
{
    const auto near = [alpha](int shown, int colour) { return std::abs(shown - colour * alpha / 255) <= 1; };
    return near(qRed(pixel), qRed(picture)) && near(qGreen(pixel), qGreen(picture)) &&
           near(qBlue(pixel), qBlue(picture));
}

bool Shows(const QImage& screen, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (screen.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

void Click(int x, int y)
{
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"}), 0);
}

class SkinDemoX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay()) {
            GTEST_SKIP() << "needs the X server that test.sh starts";
        }
        CSkinTestPictures::WriteAll(m_tree.Root());
    }

    // Starts the box alone; true once its window is on the screen.
    bool StartBox(const std::vector<std::string>& boxArguments, const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> argv = {SKINDEMO, "--program-folder", m_tree.Root(), "--message-box"};
        argv.insert(argv.end(), boxArguments.begin(), boxArguments.end());
        std::vector<std::string> extra = {"QT_QPA_PLATFORM=xcb"};
        extra.insert(extra.end(), environment.begin(), environment.end());
        m_program = std::make_unique<CTestChildProcess>();
        if (!m_program->Start(argv, CTestChildProcess::EnvironmentWith(extra), m_tree.PathOf("output.txt"))) {
            return false;
        }
        m_window = FindWindow();
        return !m_window.empty();
    }

    // Starts the demonstration window with the program's own pictures (the
    // build's images/ beside it); true once the window is on the screen.
    bool StartDemo()
    {
        m_program = std::make_unique<CTestChildProcess>();
        if (!m_program->Start({SKINDEMO}, CTestChildProcess::EnvironmentWith({"QT_QPA_PLATFORM=xcb"}),
                              m_tree.PathOf("output.txt"))) {
            return false;
        }
        return WaitFor(
            [&] {
                m_window = WindowAt(DEMO_WINDOW.x(), DEMO_WINDOW.y(), DEMO_WIDTH);
                return !m_window.empty();
            },
            10s);
    }
    std::string Output() const { return ReadFileText(m_tree.PathOf("output.txt")); }

    std::optional<int> ExitCode() { return m_program->Wait(10s); }

    CTempTree m_tree;
    std::unique_ptr<CTestChildProcess> m_program;
    std::string m_window;
};

// The box of the recorder's stop question: 434 x 215 is placed by the rule on
// the 1366 x 768 screen; its strip and frame are on the screen where the
// markup puts them; a press and drag on the strip moves it by the drag, and
// a click on 否 ends it with IDCANCEL.
TEST_F(SkinDemoX11Test, TheBoxIsPlacedByTheRuleDrawnAndDraggedByItsStrip)
{
    ASSERT_TRUE(StartBox({"1", "1", "提示", "录制已暂停，是否停止录制？", "--size", "434x215"}));
    ASSERT_TRUE(WaitFor([&] { return GeometryIs(m_window, 466, 258, 434, 215); }, 5s))
        << GeometryOf(m_window).x << "," << GeometryOf(m_window).y << " " << GeometryOf(m_window).width << "x"
        << GeometryOf(m_window).height;

    QImage screen;
    ASSERT_TRUE(WaitFor(
        [&] {
            screen = Screen();
            return screen.pixel(466 + 200, 258 + 3) == STRIP;
        },
        5s));
    EXPECT_EQ(screen.pixel(466 + 20, 258 + 39), STRIP) << "the strip is 40 pixels high";
    EXPECT_NE(screen.pixel(466 + 20, 258 + 41), STRIP);
    for (const QPoint frame : {QPoint(466, 258), QPoint(466 + 433, 258), QPoint(466, 258 + 214),
                               QPoint(466 + 433, 258 + 214), QPoint(466 + 200, 258 + 214), QPoint(466, 258 + 100)}) {
        EXPECT_EQ(screen.pixel(frame), FRAME) << frame.x() << "," << frame.y();
    }
    // The alert picture 60 pixels into the body, the buttons in the footer.
    EXPECT_EQ(screen.pixel(466 + 75, 258 + 40 + 62), CSkinTestPictures::Colour("msgbox_ico_alert.png"));
    EXPECT_EQ(screen.pixel(466 + 434 - 205 + 3, 258 + 215 - 43 + 3), CSkinTestPictures::Colour("win_sav_btn2.png"));
    EXPECT_EQ(screen.pixel(466 + 434 - 106 + 3, 258 + 215 - 43 + 3), CSkinTestPictures::Colour("win_canel_btn1.png"));

    // Windows of other tests share the server (a recorder's main window may lie
    // over the box), so the box is raised before the press that drags it.
    ASSERT_EQ(Xdotool({"windowraise", m_window}), 0);
    ASSERT_EQ(Xdotool({"mousemove", "666", "270",       "sleep", "0.2", "mousedown", "1",
                       "sleep",     "0.2", "mousemove", "690",   "290", "sleep",     "0.2",
                       "mousemove", "716", "310",       "sleep", "0.2", "mouseup",   "1"}),
              0);
    EXPECT_TRUE(WaitFor([&] { return GeometryIs(m_window, 516, 298, 434, 215); }, 5s))
        << GeometryOf(m_window).x << "," << GeometryOf(m_window).y;
    EXPECT_FALSE(m_program->Wait(300ms).has_value()) << "dragging does not end the box";

    Click(516 + 434 - 106 + 46, 298 + 215 - 43 + 15);
    EXPECT_EQ(ExitCode(), 2) << "否 is IDCANCEL";
}

TEST_F(SkinDemoX11Test, EnterEscAndTheCloseCrossEndTheBox)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> box;
        std::string key; // empty: click the close cross
        int exitCode;
    };
    const Case cases[] = {
        {"Enter on one button", {"0", "0", "完成", "课程已保存"}, "Return", 1},
        {"Esc on one button", {"0", "0", "完成", "课程已保存"}, "Escape", 2},
        {"Enter without buttons", {"2", "1", "提示", "请稍候"}, "Return", 1},
        {"close cross", {"0", "1", "错误", "无法创建文件夹", "--size", "420x220"}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartBox(c.box));
        SGeometry g;
        ASSERT_TRUE(WaitFor(
            [&] {
                g = GeometryOf(m_window);
                return g.width > 0 && Screen().pixel(g.x + 100, g.y + 3) == STRIP;
            },
            5s));
        if (c.key.empty()) {
            Click(g.x + g.width - 35 + 14, g.y + 10 + 10);
        } else {
            ASSERT_EQ(Xdotool({"windowfocus", "--sync", m_window, "key", c.key}), 0);
        }
        EXPECT_EQ(ExitCode(), c.exitCode);
        m_program.reset();
    }
}

// Unattended: the box is answered into the file, no window appears and the
// program ends with IDOK at once.
TEST_F(SkinDemoX11Test, WithTheBoxLogNoWindowAppearsAndTheAnswerIsOk)
{
    const std::string log = m_tree.PathOf("boxes.txt");
    const std::vector<std::string> argv = {SKINDEMO,      "--program-folder",
                                           m_tree.Root(), "--message-box",
                                           "1",           "1",
                                           "警告",        "删除<Run Foreground='red'>课程</Run>？"};
    const int code = CTestChildProcess::Run(argv, m_tree.PathOf("output.txt"), 10s,
                                            {"QT_QPA_PLATFORM=xcb", "TAVRO_MESSAGE_BOX_LOG=" + log});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadFileText(log), "警告\t删除<Run Foreground='red'>课程</Run>？\n");
}

TEST_F(SkinDemoX11Test, ABadCommandLineEndsWithTheUsageCode)
{
    const int code = CTestChildProcess::Run({SKINDEMO, "--message-box", "1"}, m_tree.PathOf("output.txt"), 10s,
                                            {"QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(code, 64);
    EXPECT_NE(ReadFileText(m_tree.PathOf("output.txt")).find("usage: skindemo"), std::string::npos);
}

// The record button with the program's own start.png: its red on the screen
// (at the alpha of 200, 255 while the pointer is over it), and its round
// shape (the window's face shows in the corners of its square).
// A press on a corner of the square reaches the window below, a press at its
// centre the button. A press on the read-only device combo opens its drop
// list, a new window right under the combo; a second press closes it.
TEST_F(SkinDemoX11Test, TheRecordButtonIsRoundAndTheDeviceComboDropsItsList)
{
    ASSERT_TRUE(StartDemo());
    std::string button;
    ASSERT_TRUE(WaitFor(
        [&] {
            button = WindowAt(RECORD_BUTTON.x(), RECORD_BUTTON.y(), RECORD_BUTTON.width());
            return !button.empty();
        },
        5s));
    const QPoint red = RECORD_BUTTON.topLeft() + QPoint(48, 20);
    const QPoint corner = RECORD_BUTTON.topLeft() + QPoint(3, 3);
    QImage screen;
    EXPECT_TRUE(WaitFor(
        [&] {
            screen = Screen();
            return ShowsThrough(screen.pixel(red), START_RED, 200);
        },
        5s))
        << std::hex << screen.pixel(red);
    EXPECT_EQ(screen.pixel(corner), WHITE) << "outside the circle: the window below";
    EXPECT_EQ(screen.pixel(RECORD_BUTTON.bottomRight() - QPoint(3, 3)), WHITE);

    Click(corner.x(), corner.y());
    const std::string cornerPress = "press " + std::to_string(corner.x() - DEMO_WINDOW.x()) + " " +
                                    std::to_string(corner.y() - DEMO_WINDOW.y()) + "\n";
    EXPECT_TRUE(WaitFor([&] { return Output().find(cornerPress) != std::string::npos; }, 5s)) << Output();
    Click(RECORD_BUTTON.center().x(), RECORD_BUTTON.center().y());
    EXPECT_TRUE(WaitFor([&] { return Output().find("record\n") != std::string::npos; }, 5s)) << Output();
    EXPECT_TRUE(WaitFor([&] { return ShowsThrough(Screen().pixel(red), START_RED, 255); }, 5s))
        << std::hex << Screen().pixel(red) << ": opaque under the pointer";
    EXPECT_EQ(Count(Output(), "record\n"), 1) << "one click of the button: the press at its centre\n" << Output();
    EXPECT_EQ(Count(Output(), "press "), 1) << "one press on the window: the press on the corner\n" << Output();

    const QPoint onCombo(DEVICE_COMBO.x() + 100, DEVICE_COMBO.center().y());
    ASSERT_TRUE(WindowAt(DEVICE_COMBO.x(), DEVICE_COMBO.bottom() + 1, DEVICE_COMBO.width()).empty());
    Click(onCombo.x(), onCombo.y());
    std::string list;
    ASSERT_TRUE(WaitFor(
        [&] {
            list = WindowAt(DEVICE_COMBO.x(), DEVICE_COMBO.bottom() + 1, DEVICE_COMBO.width());
            return !list.empty();
        },
        5s))
        << "no window right under the combo";
    EXPECT_NE(list, m_window);
    EXPECT_NE(list, button);
    // The second press lands 200 pixels from the first: a press near the
    // first within the double-click time is a double click, which the
    // read-only face ignores.
    Click(onCombo.x() + 200, onCombo.y());
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(list); }, 5s)) << "the second press closes the list";
    EXPECT_EQ(Count(Output(), "press "), 1) << "the presses on the combo are the combo's\n" << Output();
}

// The demonstration window with the message box over it: the picture shows
// the box, the window's strip, the controls in their looks, the device
// combo's list open, the menu open with its sub-menu beside it, the rename
// box and the list with its bar, paging strip and jump box.
TEST_F(SkinDemoX11Test, TheScreenshotShowsTheControlsWithTheBoxOverThem)
{
    const std::string shot = m_tree.PathOf("skindemo.png");
    const int code = CTestChildProcess::Run({SKINDEMO, "--program-folder", m_tree.Root(), "--screenshot", shot},
                                            m_tree.PathOf("output.txt"), 30s, {"QT_QPA_PLATFORM=xcb"});
    ASSERT_EQ(code, 0) << ReadFileText(m_tree.PathOf("output.txt"));
    const QImage screen = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(1366, 768));

    // The box at its place, over the window's right part.
    EXPECT_EQ(screen.pixel(466 + 200, 258 + 3), STRIP);
    EXPECT_EQ(screen.pixel(466, 258 + 100), FRAME);
    EXPECT_EQ(screen.pixel(466 + 75, 258 + 40 + 62), CSkinTestPictures::Colour("msgbox_ico_alert.png"));
    // The demo window's strip at its top left.
    EXPECT_EQ(screen.pixel(20 + 100, 20 + 3), STRIP);
    // The looks: each of these pictures is somewhere in the window's part the box leaves free.
    const QRect controls(20, 20, 640, 768 - 20);
    for (const char* picture : {"shut_ico1.png", "shut_ico2.png", "min_icoNew1.png", "min_icoNew2.png", "chkbx_sel.png",
                                "chkbx_unsel.png", "win_sav_btn2.png", "win_sav_btn1.png", "win_canel_btn1.png"}) {
        bool found = false;
        for (int y = controls.top(); y <= controls.bottom() && !found; ++y) {
            for (int x = controls.left(); x <= controls.right() && !found; ++x) {
                found = screen.pixel(x, y) == CSkinTestPictures::Colour(picture);
            }
        }
        EXPECT_TRUE(found) << picture;
    }
    // The meters: the first, at 12 and 20 of 76, shows the current picture
    // for 72 pixels, the peak picture to 121 and the background beyond.
    const QPoint meter(20 + 810, 20 + 84 + 10);
    EXPECT_EQ(screen.pixel(meter + QPoint(71, 0)), CSkinTestPictures::Colour("Wave/soundCurrent.png"));
    EXPECT_EQ(screen.pixel(meter + QPoint(72, 0)), CSkinTestPictures::Colour("Wave/soundMax.png"));
    EXPECT_EQ(screen.pixel(meter + QPoint(120, 0)), CSkinTestPictures::Colour("Wave/soundMax.png"));
    EXPECT_EQ(screen.pixel(meter + QPoint(121, 0)), CSkinTestPictures::Colour("Wave/soundBack.png"));
    // The third at 66 and 74: 399 and 447 pixels.
    EXPECT_EQ(screen.pixel(meter + QPoint(398, 52)), CSkinTestPictures::Colour("Wave/soundCurrent.png"));
    EXPECT_EQ(screen.pixel(meter + QPoint(446, 52)), CSkinTestPictures::Colour("Wave/soundMax.png"));
    EXPECT_EQ(screen.pixel(meter + QPoint(447, 52)), CSkinTestPictures::Colour("Wave/soundBack.png"));
    // The record button, round.
    const QRgb start = CSkinTestPictures::Colour("start.png");
    EXPECT_TRUE(ShowsThrough(screen.pixel(RECORD_BUTTON.topLeft() + QPoint(48, 20)), start, 200));
    EXPECT_TRUE(ShowsThrough(screen.pixel(RECORD_BUTTON.topLeft() + QPoint(94, 48)), start, 200));
    EXPECT_EQ(screen.pixel(RECORD_BUTTON.topLeft() + QPoint(2, 2)), WHITE) << "outside the circle";
    // The combos in their frames, the device combo pressed (its arrow picture
    // at x 387-409 of the combo) with its list open right under it, the
    // selected item in the accent.
    EXPECT_EQ(screen.pixel(EDITABLE_COMBO.topLeft() + QPoint(1, 1)),
              CSkinTestPictures::Colour("ComboBox/frameBorderEffect_normalDraw.png"));
    EXPECT_EQ(screen.pixel(EDITABLE_COMBO.topLeft() + QPoint(EDITABLE_COMBO.width() - 10, 13)),
              CSkinTestPictures::Colour("ComboBox/inputbtn_normal.png"));
    EXPECT_EQ(screen.pixel(DEVICE_COMBO.topLeft() + QPoint(1, 1)),
              CSkinTestPictures::Colour("ComboBox/frameBorderEffect_normalDraw.png"));
    EXPECT_EQ(screen.pixel(DEVICE_COMBO.topLeft() + QPoint(398, 12)),
              CSkinTestPictures::Colour("ComboBox/inputbtn_down.png"));
    EXPECT_TRUE(
        Shows(screen, QRect(DEVICE_COMBO.x(), DEVICE_COMBO.bottom() + 1, DEVICE_COMBO.width(), 70), qRgb(56, 184, 209)))
        << "the open list under the device combo";

    // The menu: its last entry highlighted, the sub-menu it opens beside it
    // (dark text on the white face, where the window shows nothing).
    EXPECT_TRUE(Shows(screen, QRect(SHOT_MENU, QSize(160, 140)), qRgb(213, 233, 242))) << "the highlight";
    bool subMenuText = false;
    for (int y = SHOT_MENU.y(); y < SHOT_MENU.y() + 200 && !subMenuText; ++y) {
        for (int x = SHOT_MENU.x() + 160; x < SHOT_MENU.x() + 320 && !subMenuText; ++x) {
            subMenuText = qGray(screen.pixel(x, y)) < 100;
        }
    }
    EXPECT_TRUE(subMenuText) << "the sub-menu's entries";
    // The rename box's text colour; the list's selected row, its track, the
    // jump box's grey label above the paging strip and the page text.
    EXPECT_TRUE(Shows(screen, RENAME_EDIT, qRgb(81, 188, 175)));
    EXPECT_EQ(screen.pixel(LIST.x() + 245, LIST.y() + 60), qRgb(166, 175, 201)) << "the selected second row";
    EXPECT_EQ(screen.pixel(LIST.right() - 4, LIST.bottom() - 30), qRgb(245, 245, 245)) << "the track";
    EXPECT_TRUE(Shows(screen, QRect(LIST.x(), LIST.bottom() - 60, LIST.width(), 40), qRgb(0xeb, 0xeb, 0xeb)))
        << "the jump box";
    // The page text in its green (smoothed: a pixel near the colour).
    const QRect strip(LIST.x(), LIST.bottom() - 19, LIST.width(), 20);
    bool pageText = false;
    for (int y = strip.top(); y <= strip.bottom() && !pageText; ++y) {
        for (int x = strip.left(); x <= strip.right() && !pageText; ++x) {
            const QRgb pixel = screen.pixel(x, y);
            pageText = qGreen(pixel) > 180 && qRed(pixel) < 140 && qBlue(pixel) < 170;
        }
    }
    EXPECT_TRUE(pageText) << "the page text";
}

} // namespace
