#include "framework/system/DesktopWatcher.h"
#include "framework/system/Process.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

constexpr int HOTKEY_RECORD_STOP = 0x2002;
constexpr int HOTKEY_RECORD_PAUSE = 0x2003;
constexpr UINT WM_FOREGROUND_CHANGED = WM_USER + 12;

// Runs xdotool with the given arguments while the event loop turns.
void XdoTool(const std::vector<std::string>& arguments)
{
    std::optional<CChildProcess> child = CProcess::Start({"xdotool", arguments, {}, EShowWindow::Hidden, {}});
    ASSERT_TRUE(child) << "xdotool is missing";
    std::optional<int> code;
    RunEventLoopUntil([&] { return (code = child->Wait(0)).has_value(); }, 10000);
    ASSERT_EQ(code, 0);
}

// The test's own X connection, acting as the window manager would.
class CTestDisplay
{
public:
    CTestDisplay()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~CTestDisplay()
    {
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_disconnect(m_connection);
    }

    bool IsOpen() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    xcb_window_t CreateWindow(const std::string& netWmName, const std::string& wmName)
    {
        xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!netWmName.empty())
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"),
                                8, static_cast<uint32_t>(netWmName.size()), netWmName.data());
        if (!wmName.empty())
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<uint32_t>(wmName.size()), wmName.data());
        xcb_flush(m_connection);
        m_windows.push_back(window);
        return window;
    }

    void SetActiveWindow(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                            32, 1, &window);
        xcb_flush(m_connection);
    }

    // A top-level window whose WM_NAME is name, or 0.
    xcb_window_t FindByName(const std::string& name)
    {
        auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree == nullptr)
            return 0;
        xcb_window_t found = 0;
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
            auto* property = xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (property == nullptr)
                continue;
            std::string value(static_cast<const char*>(xcb_get_property_value(property)),
                              static_cast<size_t>(xcb_get_property_value_length(property)));
            if (value == name)
                found = children[i];
            std::free(property);
        }
        std::free(tree);
        return found;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::vector<xcb_window_t> m_windows;
};

// CTest runs every test case as a process of its own, in parallel. Key
// grabs and the root's active window belong to the whole X server, so the
// cases of this file take turns through a lock file named after the display.
class CDisplayTurn
{
public:
    bool Take(const std::string& display)
    {
        const std::string path = "/tmp/tavro-desktop-watcher-test" + display + ".lock";
        m_fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!m_fd.IsValid())
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (::flock(m_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    CUniqueFd m_fd;
};

class DesktopWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        const char* display = std::getenv("DISPLAY");
        ASSERT_NE(display, nullptr) << "x11 tests need the X server that test.sh starts";
        ASSERT_TRUE(m_turn.Take(display));
        ASSERT_TRUE(m_watcher.Start());
    }

    CDisplayTurn m_turn;
    CDesktopWatcher m_watcher;
};

TEST_F(DesktopWatcherTest, HotkeysArriveOnlyWithTheirExactModifiers)
{
    CRecordingReceiver receiver;
    ASSERT_TRUE(m_watcher.RegisterHotKey(receiver, HOTKEY_RECORD_PAUSE, 0, VK_F9));
    ASSERT_TRUE(m_watcher.RegisterHotKey(receiver, HOTKEY_RECORD_STOP, 0, VK_F10));

    XdoTool({"key", "ctrl+F9", "shift+F10", "alt+F9"});
    RunEventLoopFor(300);
    EXPECT_TRUE(receiver.Messages.empty()) << "a modified key is another hotkey";

    XdoTool({"key", "F9"});
    ASSERT_TRUE(RunEventLoopUntil([&] { return !receiver.Messages.empty(); }, 5000));
    XdoTool({"key", "F10"});
    ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Messages.size() >= 2; }, 5000));
    RunEventLoopFor(200);

    ASSERT_EQ(receiver.Messages.size(), 2u);
    EXPECT_EQ(receiver.Messages[0].Message, WM_HOTKEY);
    EXPECT_EQ(receiver.Messages[0].WParam, static_cast<WPARAM>(HOTKEY_RECORD_PAUSE));
    EXPECT_EQ(receiver.Messages[0].LParam, static_cast<LPARAM>(VK_F9 << 16));
    EXPECT_EQ(receiver.Messages[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(receiver.Messages[1].WParam, static_cast<WPARAM>(HOTKEY_RECORD_STOP));
    EXPECT_EQ(receiver.Messages[1].LParam, static_cast<LPARAM>(VK_F10 << 16));
}

TEST_F(DesktopWatcherTest, AHotkeyWorksWithNumLockOnAndModifiedHotkeysCarryTheirModifiers)
{
    CRecordingReceiver receiver;
    ASSERT_TRUE(m_watcher.RegisterHotKey(receiver, 1, 0, VK_F9));
    ASSERT_TRUE(m_watcher.RegisterHotKey(receiver, 2, MOD_CONTROL | MOD_SHIFT, 'R'));

    XdoTool({"key", "Num_Lock"});
    XdoTool({"key", "F9"});
    XdoTool({"key", "Num_Lock"});
    XdoTool({"key", "ctrl+shift+r", "ctrl+r"});
    ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Messages.size() >= 2; }, 5000));
    RunEventLoopFor(200);
    ASSERT_EQ(receiver.Messages.size(), 2u);
    EXPECT_EQ(receiver.Messages[0].WParam, 1u);
    EXPECT_EQ(receiver.Messages[1].WParam, 2u);
    EXPECT_EQ(receiver.Messages[1].LParam, static_cast<LPARAM>((UINT('R') << 16) | MOD_CONTROL | MOD_SHIFT));
}

TEST_F(DesktopWatcherTest, AKeyHeldByAnotherProgramIsRefusedUntilItIsLetGo)
{
    CRecordingReceiver receiver;
    ASSERT_TRUE(m_watcher.RegisterHotKey(receiver, HOTKEY_RECORD_PAUSE, 0, VK_F9));
    EXPECT_FALSE(m_watcher.RegisterHotKey(receiver, HOTKEY_RECORD_PAUSE, 0, VK_F10)) << "an id is used once";
    EXPECT_FALSE(m_watcher.RegisterHotKey(receiver, 7, 0, 0x01)) << "not a key a hotkey can use";

    CDesktopWatcher other;
    ASSERT_TRUE(other.Start());
    CRecordingReceiver otherReceiver;
    EXPECT_FALSE(other.RegisterHotKey(otherReceiver, HOTKEY_RECORD_PAUSE, 0, VK_F9));

    ASSERT_TRUE(m_watcher.UnregisterHotKey(receiver, HOTKEY_RECORD_PAUSE));
    ASSERT_TRUE(other.RegisterHotKey(otherReceiver, HOTKEY_RECORD_PAUSE, 0, VK_F9));
    XdoTool({"key", "F9"});
    ASSERT_TRUE(RunEventLoopUntil([&] { return !otherReceiver.Messages.empty(); }, 5000));
    RunEventLoopFor(200);
    EXPECT_TRUE(receiver.Messages.empty()) << "an unregistered hotkey is silent";
}

TEST_F(DesktopWatcherTest, ForegroundChangesDeliverTheNewWindowsName)
{
    CTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    CRecordingReceiver receiver(WM_FOREGROUND_CHANGED);
    ASSERT_TRUE(m_watcher.WatchForeground(receiver, WM_FOREGROUND_CHANGED));

    // A window of another client: xmessage, found by its title.
    const std::string title = "Tavro foreground " + std::to_string(::getpid());
    std::optional<CChildProcess> message =
        CProcess::Start({"xmessage", {"-title", title, "slide one"}, {}, EShowWindow::Shown, {}});
    ASSERT_TRUE(message);
    xcb_window_t other = 0;
    RunEventLoopUntil([&] { return (other = display.FindByName(title)) != 0; }, 10000);
    ASSERT_NE(other, 0u);

    const std::string chinese = "第一章 课件 – 演示";
    const std::string longName(300, 'x');
    struct Step
    {
        xcb_window_t Window;
        const char* Expect; // nullptr: no message
    };
    const xcb_window_t utf8Window = display.CreateWindow(chinese, "fallback");
    const xcb_window_t latin1Window = display.CreateWindow("", "caf\xe9");
    const xcb_window_t longWindow = display.CreateWindow(longName, "");
    const xcb_window_t namelessWindow = display.CreateWindow("", "");
    const std::string cut(255, 'x');
    const Step steps[] = {
        {other, title.c_str()},
        {other, nullptr}, // the same window again
        {utf8Window, chinese.c_str()},
        {latin1Window, "caf\xc3\xa9"},
        {0, nullptr}, // no active window
        {longWindow, cut.c_str()},
        {namelessWindow, ""},
    };
    // A window id left in the property by an earlier test can come back for
    // a new window of a new client; start from "no active window".
    display.SetActiveWindow(0);
    RunEventLoopFor(100);
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        display.SetActiveWindow(step.Window);
        if (step.Expect != nullptr) {
            expected.push_back(step.Expect);
            ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Messages.size() == expected.size(); }, 5000))
                << "no message for " << step.Expect;
        }
        RunEventLoopFor(100);
        ASSERT_EQ(receiver.Messages.size(), expected.size());
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(receiver.Messages[i].Message, WM_FOREGROUND_CHANGED);
        EXPECT_EQ(receiver.Messages[i].Bytes, expected[i]);
        EXPECT_EQ(receiver.Messages[i].LParam, 0);
    }

    // A change already posted but not yet delivered when the window stops
    // watching is dropped (and its text freed), never delivered late.
    display.SetActiveWindow(utf8Window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_watcher.StopWatchingForeground(receiver);
    display.SetActiveWindow(other);
    RunEventLoopFor(200);
    EXPECT_EQ(receiver.Messages.size(), expected.size());

    ::kill(message->Pid(), SIGTERM);
    message->Wait(5000);
}

TEST(DesktopWatcherWithoutDisplayTest, ReportsNotAvailableAndRefusesRegistrations)
{
    EnsureApplication();
    for (const char* display : {"", ":987"}) {
        CDesktopWatcher watcher;
        EXPECT_FALSE(watcher.Start(display)) << display;
        EXPECT_FALSE(watcher.IsAvailable());
        CRecordingReceiver receiver;
        EXPECT_FALSE(watcher.RegisterHotKey(receiver, HOTKEY_RECORD_PAUSE, 0, VK_F9));
        EXPECT_FALSE(watcher.WatchForeground(receiver, WM_FOREGROUND_CHANGED));
    }
}

} // namespace
