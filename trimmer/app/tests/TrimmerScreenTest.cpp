// The clip editor on an X server of the test's own with a 1920 x 1080 screen,
// on chapters whose recordings the test makes with ffmpeg: what the window
// shows is read back from the X server while other programs' commands
// (posted with ipc-send, as scripts drive the editor) play, step, mark, cut,
// zoom, undo and redo, maximise and restore it. With TAVRO_SCREENSHOT_DIR set,
// the screens are saved there as PNG files.
#include "trimmer/ui/TrimmerDlg.h"

#include "framework/system/RemoteWindow.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr int SCREEN_WIDTH = 1920;
constexpr int SCREEN_HEIGHT = 1080;
const QRgb PANE_BACKGROUND = qRgb(0x24, 0x25, 0x27);
const QRgb SELECTED_ROW = qRgb(81, 172, 190);

// A connection to the test's X server that finds the editor's window by its
// caption and reads the screen back.
class CXScreen
{
public:
    ~CXScreen()
    {
        if (m_connection != nullptr) {
            xcb_disconnect(m_connection);
        }
    }

    bool Connect(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0) {
            return false;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_name = Atom("_NET_WM_NAME");
        m_utf8 = Atom("UTF8_STRING");
        return true;
    }

    // The window's rectangle on the screen (no window manager: the top-level
    // windows are the root's children).
    std::optional<QRect> FindWindow(const std::string& caption)
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree == nullptr) {
            return std::nullopt;
        }
        std::optional<QRect> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !found; --i) {
            if (Caption(children[i]) != caption || !IsViewable(children[i])) {
                continue;
            }
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
            if (geometry != nullptr) {
                found = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
                std::free(geometry);
            }
        }
        std::free(tree);
        return found;
    }

    QImage Grab(const QRect& rect)
    {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(rect.x()),
                          static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rect.height()), ~0u),
            nullptr);
        if (image == nullptr) {
            return QImage();
        }
        const int length = xcb_get_image_data_length(image);
        QImage result;
        if (length >= rect.width() * rect.height() * 4) {
            result =
                QImage(xcb_get_image_data(image), rect.width(), rect.height(), rect.width() * 4, QImage::Format_RGB32)
                    .copy();
        }
        std::free(image);
        return result;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    std::string Caption(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_name, m_utf8, 0, 256), nullptr);
        std::string text;
        if (reply != nullptr) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return text;
    }

    bool IsViewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

bool Near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Every pixel of the rectangle's edges (one pixel inside) and its centre is near the colour.
bool Fills(const QImage& screen, const QRect& rect, QRgb colour)
{
    const QRect inner = rect.adjusted(1, 1, -2, -2);
    for (const QPoint p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center(),
                           QPoint(inner.center().x(), inner.top()), QPoint(inner.left(), inner.center().y())}) {
        if (!screen.rect().contains(p) || !Near(screen.pixel(p), colour)) {
            return false;
        }
    }
    return true;
}

class TrimmerScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_media = new CTempTree();
        // An 8:5 screen recording in red and a 4:3 camera recording in blue, 10 s
        // at 5 frames a second with a key frame every second, as the recorders write them.
        MakeRecording("color=c=red:s=320x200:r=5:d=10", s_media->PathOf("screen.mp4"));
        MakeRecording("color=c=blue:s=160x120:r=5:d=10", s_media->PathOf("video.mp4"));
        MakeRecording("color=c=red:s=320x200:r=5:d=600", s_media->PathOf("screen600.mp4"));
        MakeRecording("color=c=blue:s=160x120:r=5:d=600", s_media->PathOf("video600.mp4"));
        s_media->WriteFile("garbage.mp4", std::string(8192, '\x5a'));
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }
    static void MakeRecording(const std::string& source, const std::string& file)
    {
        ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset",
                              "ultrafast", "-g", "5", "-bf", "0", "-pix_fmt", "yuv420p", file}),
                  0);
    }

    void SetUp() override
    {
        ASSERT_FALSE(EditorIsThere()) << "another editor of this user is running";
        ASSERT_TRUE(m_server.Start(24, {}, SCREEN_WIDTH, SCREEN_HEIGHT));
        ASSERT_TRUE(m_screen.Connect(m_server.Display()));
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
    }

    void TearDown() override
    {
        if (m_editor != nullptr) {
            m_editor->Stop();
        }
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_server.Display());
        environment.insert(environment.end(), {
                                                  "TAVRO_MESSAGE_BOX_LOG=" + m_tree.PathOf("boxes.txt"),
                                                  "TAVRO_STATISTICS=",
                                                  "TAVRO_LIBVLC_ARGS=--aout=dummy",
                                              });
        return environment;
    }

    // A chapter with slides at the given times and the given recordings
    // (empty: none); returns the data folder.
    std::string MakeChapter(const std::string& screen, const std::string& camera, const std::vector<int>& slideSeconds)
    {
        std::string slides;
        for (std::size_t i = 0; i < slideSeconds.size(); ++i) {
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", slideSeconds[i] / 3600, slideSeconds[i] / 60 % 60,
                          slideSeconds[i] % 60);
            slides += "<slide id=\"" + std::to_string(i + 1) + "\"><title><![CDATA[第" + std::to_string(i + 1) +
                      "页]]></title><time>" + time + "</time></slide>";
        }
        m_tree.WriteFile("course/001/Flarebox/Data/tavroPresentation.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                         "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
                         "<presentationtitle><![CDATA[第一讲]]></presentationtitle></properties><slides>" +
                             slides + "</slides></presentation>\n");
        const std::string data = m_tree.PathOf("course/001/Flarebox/Data");
        if (!screen.empty()) {
            fs::copy_file(s_media->PathOf(screen), data + "/screen.mp4");
        }
        if (!camera.empty()) {
            fs::copy_file(s_media->PathOf(camera), data + "/video.mp4");
        }
        return data + "/";
    }

    void StartEditor(const std::string& data)
    {
        m_editor = std::make_unique<CTestChildProcess>();
        ASSERT_TRUE(m_editor->Start({TRIMMER_PROGRAM, data}, Environment(), m_tree.PathOf("output.txt")));
        ASSERT_TRUE(WaitFor(EditorIsThere, 30s));
        ASSERT_TRUE(WaitFor([&] { return Window().has_value(); }, 20s));
    }

    static bool EditorIsThere() { return CRemoteWindow::FindWindow(trimmer::CTrimmerDlg::CAPTION).has_value(); }
    static void Post(const char* command)
    {
        ASSERT_EQ(RunProgram({TAVRO_IPC_SEND, "--post", trimmer::CTrimmerDlg::CAPTION, command}), 0) << command;
    }

    std::optional<QRect> Window() { return m_screen.FindWindow(trimmer::CTrimmerDlg::CAPTION); }
    // The editor's window as it is on the screen now.
    QImage WindowImage()
    {
        const std::optional<QRect> window = Window();
        return window ? m_screen.Grab(*window) : QImage();
    }
    // Waits until the window's picture satisfies the check.
    bool WaitForWindow(const std::function<bool(const QImage&)>& check, std::chrono::milliseconds limit = 10s)
    {
        return WaitFor([&] { return check(WindowImage()); }, limit);
    }
    void SaveScreen(const std::string& name)
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            m_screen.Grab(QRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)).save(QString::fromStdString(folder + ("/" + name)));
        }
    }
    std::string Log() const
    {
        std::string text;
        std::error_code ignored;
        for (const char* folder : {"home/.local/share/Tavro/log", "course/001/Flarebox/Data/log"}) {
            for (const auto& entry : fs::directory_iterator(m_tree.PathOf(folder), ignored)) {
                if (entry.path().filename().string().rfind("log_", 0) == 0 && entry.is_regular_file()) {
                    text += ReadFileText(entry.path().string());
                }
            }
        }
        return text;
    }
    void CloseEditor()
    {
        Post("0x1410");
        EXPECT_EQ(m_editor->Wait(20s), 0);
        EXPECT_FALSE(EditorIsThere());
    }

    static CTempTree* s_media;
    CPrivateXServer m_server;
    CXScreen m_screen;
    CTempTree m_tree;
    std::unique_ptr<CTestChildProcess> m_editor;
};

CTempTree* TrimmerScreenTest::s_media = nullptr;

// The window's rectangles of the normal and the maximised layout.
const QRect NORMAL_SCREEN_PANE(320, 103, 560, 350);
const QRect CAMERA_PANE(7, 103, 256, 192);
const QRect MAXIMISED_SCREEN_PANE(570, 103, 1120, 700);
// A point in the band of slide row n (the list starts at y 334, rows 40 high).
QPoint RowPoint(int row)
{
    return QPoint(250, 334 + 40 * row + 3);
}
// The slide row drawn selected, -1 for none.
int SelectedRow(const QImage& window)
{
    for (int row = 0; row < 9; ++row) {
        if (window.pixel(RowPoint(row)) == SELECTED_ROW) {
            return row;
        }
    }
    return -1;
}
// The current time display (x E - 130, y PH + 108 of the normal layout).
const QRect CURRENT_TIME(750, 458, 54, 20);

// The timeline strip of the normal layout: the control at (270, 532), 660 x
// 119, its scroll bar below it.
constexpr int STRIP_X = 270;
constexpr int STRIP_Y = 532;
const QRgb CURSOR = qRgb(173, 245, 253);
const QRgb TRACK = qRgb(0xCD, 0xCD, 0xCD);
// The cut's fill (0x5AC8C8 at alpha 0x96) over the white strip.
const QRgb CUT_ON_WHITE = qRgb(158, 223, 223);

bool HasScrollBar(const QImage& window)
{
    for (int x = STRIP_X + 40; x < STRIP_X + 620; x += 20) {
        if (window.pixel(x, STRIP_Y + 127) == TRACK) {
            return true;
        }
    }
    return false;
}
bool CursorAt(const QImage& window, int x)
{
    for (int dx = -1; dx <= 1; ++dx) {
        if (Near(window.pixel(STRIP_X + x + dx, STRIP_Y + 38), CURSOR, 8)) {
            return true;
        }
    }
    return false;
}
bool IsCut(const QImage& window, int x)
{
    return Near(window.pixel(STRIP_X + x, STRIP_Y + 48), CUT_ON_WHITE, 10) &&
           Near(window.pixel(STRIP_X + x, STRIP_Y + 82), CUT_ON_WHITE, 10);
}
// The cut covers [from, to) of the control and nothing just outside.
bool CutSpans(const QImage& window, int from, int to)
{
    return IsCut(window, from + 2) && IsCut(window, (from + to) / 2 + 3) && IsCut(window, to - 3) &&
           !IsCut(window, from - 4) && !IsCut(window, to + 4);
}

TEST_F(TrimmerScreenTest, ThePanesShowTheChapterPlayAndFollowMaximiseAndRestore)
{
    ASSERT_NO_FATAL_FAILURE(StartEditor(MakeChapter("screen.mp4", "video.mp4", {0, 1, 2, 3, 4, 5, 6})));
    ASSERT_EQ(Window()->size(), QSize(930, 730));

    // The first frames fill both panes; the editor waits at 00:00:00, paused,
    // on the first row.
    ASSERT_TRUE(WaitForWindow([](const QImage& window) {
        return Fills(window, NORMAL_SCREEN_PANE, qRgb(255, 0, 0)) && Fills(window, CAMERA_PANE, qRgb(0, 0, 255));
    })) << "the recordings' first frames fill the panes";
    QImage start = WindowImage();
    EXPECT_TRUE(Near(start.pixel(NORMAL_SCREEN_PANE.left() - 2, 200), PANE_BACKGROUND, 40) ||
                start.pixel(NORMAL_SCREEN_PANE.left() - 2, 200) != qRgb(255, 0, 0))
        << "nothing red left of the pane";
    EXPECT_EQ(start.pixel(RowPoint(0)), SELECTED_ROW);
    const std::string log = Log();
    const std::string waiting = "The players wait at 00:00:00, paused; the screen recording lasts ";
    const std::size_t at = log.find(waiting);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stoll(log.substr(at + waiting.size())), 10000, 300) << "the total time is the recording's";
    SaveScreen("trimmer-normal-start.png");

    // Played: two seconds on, the time and the selected row have moved on.
    Post("0x1010");
    ASSERT_TRUE(WaitForWindow([](const QImage& window) { return SelectedRow(window) >= 2; }, 8s))
        << "a row of 00:00:02 or later is selected while playing";
    const QImage played = WindowImage();
    EXPECT_NE(played.pixel(RowPoint(0)), SELECTED_ROW);
    EXPECT_NE(played.copy(CURRENT_TIME), start.copy(CURRENT_TIME)) << "the time display moved on";
    Post("0x1010");

    // Maximised to the whole screen: the screen pane is 1120 x 700 at (570, 103).
    Post("0x407");
    ASSERT_TRUE(WaitFor([&] { return Window() == QRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT); }, 10s));
    const bool filled =
        WaitForWindow([](const QImage& window) { return Fills(window, MAXIMISED_SCREEN_PANE, qRgb(255, 0, 0)); });
    SaveScreen("trimmer-maximised.png");
    ASSERT_TRUE(filled) << "the frame fills the maximised pane; window " << Window()->x() << "," << Window()->y() << " "
                        << Window()->width() << "x" << Window()->height();
    const QImage maximised = WindowImage();
    EXPECT_FALSE(Near(maximised.pixel(MAXIMISED_SCREEN_PANE.left() - 3, 400), qRgb(255, 0, 0)));
    EXPECT_FALSE(Near(maximised.pixel(MAXIMISED_SCREEN_PANE.right() + 3, 400), qRgb(255, 0, 0)));

    // And back to 930 x 730 with the 560 x 350 pane.
    Post("0x407");
    ASSERT_TRUE(WaitFor([&] { return Window() && Window()->size() == QSize(930, 730); }, 10s));
    ASSERT_TRUE(WaitForWindow([](const QImage& window) { return Fills(window, NORMAL_SCREEN_PANE, qRgb(255, 0, 0)); }));
    EXPECT_FALSE(Near(WindowImage().pixel(NORMAL_SCREEN_PANE.right() + 3, 200), qRgb(255, 0, 0)));
    SaveScreen("trimmer-restored.png");
    CloseEditor();
}

TEST_F(TrimmerScreenTest, AMissingOrBrokenScreenRecordingLeavesDarkPanesAndAWorkingEditor)
{
    for (const char* screen : {"", "garbage.mp4"}) {
        SCOPED_TRACE(*screen != '\0' ? screen : "missing");
        fs::remove_all(m_tree.PathOf("course"));
        ASSERT_NO_FATAL_FAILURE(StartEditor(MakeChapter(screen, "video.mp4", {0, 5})));
        ASSERT_TRUE(WaitForWindow([](const QImage& window) {
            return Fills(window, NORMAL_SCREEN_PANE, PANE_BACKGROUND) && window.pixel(RowPoint(0)) == SELECTED_ROW;
        })) << "dark screen pane, the slide list filled";
        const QImage window = WindowImage();
        SaveScreen(std::string("trimmer-screen-") + (*screen != '\0' ? "garbage" : "missing") + ".png");
        EXPECT_FALSE(HasScrollBar(window)) << "no length, no scroll bar under the strip";
        EXPECT_TRUE(Near(window.pixel(CAMERA_PANE.center()), PANE_BACKGROUND, 2) ||
                    Near(window.pixel(CAMERA_PANE.center()), qRgb(0, 0, 255)))
            << "the camera pane is dark or shows its recording";
        EXPECT_NE(window.pixel(RowPoint(1)), qRgb(240, 240, 240)) << "the second row is drawn";
        // The strip has no length: marks and cuts are refused, and the editor still answers.
        for (const char* command : {"0x1004", "0x402", "0x1005", "0x1006", "0x404"}) {
            Post(command);
        }
        CloseEditor();
        m_editor.reset();
    }
}

TEST_F(TrimmerScreenTest, CommandsOfOtherProgramsCutTenToFourteenSecondsOfATenMinuteChapter)
{
    ASSERT_NO_FATAL_FAILURE(StartEditor(MakeChapter("screen600.mp4", "video600.mp4", {0, 30, 60})));
    ASSERT_TRUE(WaitForWindow([](const QImage& window) {
        return Fills(window, NORMAL_SCREEN_PANE, qRgb(255, 0, 0)) && HasScrollBar(window) && CursorAt(window, 0);
    })) << "the chapter is open with its length";

    // One second a step: the cursor moves 11 pixels each time.
    const auto step = [&](int second) {
        Post("0x402");
        ASSERT_TRUE(WaitForWindow([&](const QImage& window) { return CursorAt(window, 11 * second); }, 5s))
            << "second " << second;
    };
    for (int second = 1; second <= 10; ++second) {
        ASSERT_NO_FATAL_FAILURE(step(second));
    }
    Post("0x1004");
    for (int second = 11; second <= 14; ++second) {
        ASSERT_NO_FATAL_FAILURE(step(second));
    }
    Post("0x1005");
    Post("0x1006");
    ASSERT_TRUE(WaitForWindow([](const QImage& window) { return CutSpans(window, 110, 154); }))
        << "the cut 10..14 s is shaded at 11 px/s";
    // Its label "时长:00:00:04" is drawn in grey inside the fill.
    const QImage cut = WindowImage();
    bool label = false;
    for (int y = STRIP_Y + 55; y < STRIP_Y + 72 && !label; ++y) {
        for (int x = STRIP_X + 110; x < STRIP_X + 154 && !label; ++x) {
            label = Near(cut.pixel(x, y), qRgb(128, 128, 128), 30);
        }
    }
    EXPECT_TRUE(label);
    EXPECT_THAT(Log(), HasSubstr("Oper:<<Cut>>Start:<<10>>End:<<14>>"));
    SaveScreen("trimmer-timeline-cut.png");

    Post("0x404");
    EXPECT_TRUE(WaitForWindow([](const QImage& window) { return CutSpans(window, 220, 308); })) << "zoomed in: 22 px/s";
    Post("0x1007");
    EXPECT_TRUE(WaitForWindow([](const QImage& window) { return !IsCut(window, 260); })) << "undone";
    Post("0x1008");
    EXPECT_TRUE(WaitForWindow([](const QImage& window) { return CutSpans(window, 220, 308); })) << "redone";
    CloseEditor();
}

} // namespace
