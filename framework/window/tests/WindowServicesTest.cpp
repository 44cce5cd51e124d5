#include "framework/system/DesktopWatcher.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/window/RemoteMessageChecks.h"
#include "framework/window/WindowMessageReceiver.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/TestProcess.h"

#include <future>
#include <string>
#include <unistd.h>

namespace {

class WindowServicesTest : public CGuiTest
{
};

TEST_F(WindowServicesTest, AHotkeyReachesTheRegisteringWindow)
{
    CProbeWnd window({WM_HOTKEY});
    ASSERT_TRUE(window.CreateTop(10, 10, 100, 80));
    {
        CWindowMessageReceiver receiver(window);
        CDesktopWatcher watcher;
        ASSERT_TRUE(watcher.Start()) << "needs the X server that test.sh starts";
        ASSERT_TRUE(watcher.RegisterHotKey(receiver, 0x2003, 0, VK_F9));

        ASSERT_EQ(RunProgram({"xdotool", "key", "ctrl+F9"}), 0);
        PumpFor(300);
        EXPECT_EQ(window.Count(WM_HOTKEY), 0) << "Ctrl+F9 is not F9";

        ASSERT_EQ(RunProgram({"xdotool", "key", "F9"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_HOTKEY) == 1; }, 3000));
        EXPECT_EQ(window.Last(WM_HOTKEY)->wParam, 0x2003u);
        watcher.UnregisterHotKey(receiver, 0x2003);
    }
    window.DestroyWindow();
}

TEST_F(WindowServicesTest, AnotherProgramsMessageRunsThroughTheMessageMap)
{
    CProbeWnd window({WM_COPYDATA});
    window.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_COPYDATA)
            return std::nullopt;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        return static_cast<LRESULT>(data->dwData * 1000 + data->cbData);
    };
    ASSERT_TRUE(window.CreateTop(10, 10, 100, 80));
    {
        CWindowMessageReceiver receiver(window);
        // The recorder's caption, made this test's own: a recorder started by
        // another test may be listening on the plain one.
        const std::string caption = " 铭 学 " + std::to_string(::getpid());
        CWindowEndpoint endpoint(caption, receiver);
        endpoint.Accept(WM_COPYDATA);
        ASSERT_TRUE(endpoint.Listen());

        std::string output;
        auto sender = std::async(std::launch::async, [&output, &caption] {
            return RunProgram({TAVRO_IPC_SEND, caption, "0x4a", "3", "&1数学"}, &output);
        });
        ASSERT_TRUE(PumpUntil(
            [&] { return sender.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 5000));
        EXPECT_EQ(sender.get(), 0) << output;
        ASSERT_EQ(window.Count(WM_COPYDATA), 1);
        // "&1数学" is 8 bytes in UTF-8, and its NUL is counted.
        EXPECT_NE(output.find("3009"), std::string::npos) << "the reply of the message map: " << output;
    }
    window.DestroyWindow();
}

TEST_F(WindowServicesTest, ACommandFromAnotherProgramNamesNoWindowButAChildOfTheReceiver)
{
    CProbeWnd window({WM_COMMAND});
    ASSERT_TRUE(window.CreateTop(10, 10, 100, 80));
    CProbeWnd child;
    ASSERT_TRUE(child.CreateChild(window, 0, 0, 20, 20, 7));
    CProbeWnd stranger;
    ASSERT_TRUE(stranger.CreateTop(200, 10, 50, 50));
    {
        CWindowMessageReceiver receiver(window);
        const std::string caption = "commands " + std::to_string(::getpid());
        CWindowEndpoint endpoint(caption, receiver);
        ASSERT_TRUE(endpoint.Accept(WM_COMMAND, CRemoteMessageChecks::Command(window)));
        ASSERT_TRUE(endpoint.Listen());

        struct Case
        {
            LPARAM lParam;
            bool arrives;
        };
        const Case cases[] = {
            {0, true},                                          // a menu command
            {reinterpret_cast<LPARAM>(child.m_hWnd), true},     // a control's notification
            {reinterpret_cast<LPARAM>(stranger.m_hWnd), false}, // a window, but not a child
            {reinterpret_cast<LPARAM>(window.m_hWnd), false},   // the window itself
            {static_cast<LPARAM>(0x4141414141), false},         // no window at all
        };
        std::vector<LPARAM> expected;
        for (const Case& c : cases) {
            ASSERT_EQ(CRemoteWindow(caption).PostMessage(WM_COMMAND, 4869, c.lParam), EIpcResult::Ok);
            if (c.arrives)
                expected.push_back(c.lParam);
        }
        ASSERT_TRUE(PumpUntil([&] { return endpoint.RefusedCount() == 3; }, 3000));
        PumpFor(200);
        std::vector<LPARAM> arrived;
        for (const CProbeWnd::Received& received : window.m_received)
            arrived.push_back(received.lParam);
        EXPECT_EQ(arrived, expected);
    }
    stranger.DestroyWindow();
    window.DestroyWindow();
}

} // namespace
