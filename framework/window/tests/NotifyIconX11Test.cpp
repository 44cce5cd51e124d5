// The notification-area icon on real X servers of the test's own: one with no
// tray host, where the owner goes on without its icon, and one with trayer as
// the XEmbed tray, where a double-click on the embedded icon reaches the
// owner. Private servers: the clicks meet no other test's windows.
#include "framework/window/GuiApplication.h"
#include "framework/window/NotifyIcon.h"
#include "framework/window/tests/ProbeWnd.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr UINT ICON_ID = 134;

// The program's X server and its application, made before any test runs.
class CPrivateDisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(s_display.Start()) << "Xvfb did not start";
        ::setenv("DISPLAY", s_display.Name().c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); // the XEmbed tray, not a bus host
        static int argc = 1;
        static char name[] = "tavro_notify_icon_x11_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<CGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

    static CPrivateDisplay s_display;

private:
    std::unique_ptr<CGuiApplication> m_app;
};

CPrivateDisplay CPrivateDisplayEnvironment::s_display;
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CPrivateDisplayEnvironment);

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

NotifyIconData IconFor(const CWnd& owner)
{
    NotifyIconData data;
    data.Owner = owner.GetSafeHwnd();
    data.Id = ICON_ID;
    data.CallbackMessage = WM_USER;
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    data.Icon.SetImage(image);
    data.Tip = "Leafer\n岚桥课件浏览器";
    return data;
}

// A program decides between windows and none before Qt starts: a DISPLAY
// whose server is gone must read as no display (Qt would end the process).
TEST(NotifyIconX11Test, ADisplayIsReachableOnlyWhenItAnswers)
{
    const struct
    {
        std::string display;
        std::string wayland;
        std::string platform;
        bool reachable;
    } cases[] = {
        {CPrivateDisplayEnvironment::s_display.Name(), "", "", true},
        {":4711", "", "", false}, // no server there
        {"", "", "", false},
        {":4711", "", "offscreen", true},
        {"", "wayland-0", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display + "|" + c.wayland + "|" + c.platform);
        CScopedEnv display("DISPLAY", c.display);
        CScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        CScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(CGuiApplication::IsDisplayReachable(), c.reachable);
    }
}

TEST(NotifyIconX11Test, WithoutATrayHostAddIsFalseAndTheOwnerKeepsWorking)
{
    CProbeWnd owner({WM_USER, WM_APP});
    ASSERT_TRUE(owner.CreateTop(0, 0, 100, 100, WS_POPUP)); // never shown
    CNotifyIcon icon;
    EXPECT_FALSE(icon.Add(IconFor(owner)));
    EXPECT_FALSE(icon.IsAdded());
    ASSERT_TRUE(owner.PostMessage(WM_APP));
    EXPECT_TRUE(PumpUntil([&] { return owner.Count(WM_APP) == 1; }));
    EXPECT_EQ(owner.Count(WM_USER), 0);
}

TEST(NotifyIconX11Test, TheIconEmbedsInTheTrayAndADoubleClickReachesTheOwner)
{
    CPrivateDisplay& display = CPrivateDisplayEnvironment::s_display;
    ASSERT_TRUE(display.StartTrayHost()) << "trayer did not take the tray selection";
    CProbeWnd owner({WM_USER});
    ASSERT_TRUE(owner.CreateTop(0, 0, 100, 100, WS_POPUP));
    CNotifyIcon icon;
    ASSERT_TRUE(icon.Add(IconFor(owner)));

    std::vector<CPrivateDisplay::IconPlace> embedded;
    ASSERT_TRUE(PumpUntil([&] {
        embedded = display.TrayIcons();
        return embedded.size() == 1;
    })) << "the icon was not embedded in the tray";
    // The program knows where its icon is once it has seen the embedding.
    RECT place{};
    EXPECT_TRUE(PumpUntil([&] {
        return icon.GetRect(&place) && place.left == embedded[0].x && place.top == embedded[0].y &&
               place.right - place.left == embedded[0].width;
    })) << place.left
        << "," << place.top;

    const std::string x = std::to_string(embedded[0].CentreX());
    const std::string y = std::to_string(embedded[0].CentreY());
    ASSERT_TRUE(display.Xdotool({"mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(PumpUntil([&] {
        const auto last = owner.Last(WM_USER);
        return last && last->lParam == WM_LBUTTONDBLCLK;
    })) << "no double-click reached the owner";
    EXPECT_EQ(owner.Last(WM_USER)->wParam, ICON_ID);
    EXPECT_EQ(owner.m_received.front().lParam, WM_LBUTTONUP) << "the first click of the two";

    owner.Clear();
    ASSERT_TRUE(display.Xdotool({"click", "3"}));
    ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_USER) == 1; }));
    EXPECT_EQ(owner.Last(WM_USER)->lParam, WM_RBUTTONUP);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, embedded[0].CentreX());
    EXPECT_EQ(cursor.y, embedded[0].CentreY());

    EXPECT_TRUE(icon.Delete());
    EXPECT_TRUE(PumpUntil([&] { return display.TrayIcons().empty(); })) << "the icon stayed in the tray";
}

} // namespace
