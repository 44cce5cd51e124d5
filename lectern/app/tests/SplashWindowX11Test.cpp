// The splash on the real X server: centred, turning, cut round over the
// window below, and gone at once when it is closed.
#include "lectern/app/SplashWindow.h"

#include "framework/window/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

namespace {

// The window layer's tests draw off-screen unless told otherwise: these
// draw on the X server.
const bool g_onX11 = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

constexpr COLORREF BELOW = RGB(0, 160, 0);
constexpr QRgb BELOW_RGB = 0xFF00A000;

// A plain window in one colour, under the splash.
class CColourWnd : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(client, BELOW);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

QImage Grab(const CRect& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QImage()
                             : screen->grabWindow(0, rect.left, rect.top, rect.Width(), rect.Height()).toImage();
}

class SplashWindowX11Test : public CGuiTest
{
protected:
    void SetUp() override
    {
        if (!g_onX11)
            GTEST_SKIP() << "needs the X server that test.sh starts";
        CGuiTest::SetUp();
    }
    void TearDown() override
    {
        if (g_onX11)
            CGuiTest::TearDown();
    }
};

TEST_F(SplashWindowX11Test, TurnsCentredOverTheWindowBelowAndIsGoneWhenClosed)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    CColourWnd below;
    const CRect belowRect(screenWidth / 2 - 200, screenHeight / 2 - 200, screenWidth / 2 + 200, screenHeight / 2 + 200);
    ASSERT_TRUE(below.CreateEx(0, "below", WS_POPUP | WS_VISIBLE, belowRect, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return Grab(belowRect).pixel(200, 200) == BELOW_RGB; }, 5000));

    CSplashWindow splash(std::string(TAVRO_BIN_DIR) + "/images/splash.png");
    ASSERT_TRUE(splash.CreateSplash());
    splash.Show();
    CRect rect;
    splash.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 160);
    EXPECT_EQ(rect.Height(), 160);
    EXPECT_EQ(rect.TopLeft(), CPoint(screenWidth / 2 - 80, screenHeight / 2 - 80));
    ASSERT_TRUE(PumpUntil([&] { return Grab(rect).pixel(80, 80) != BELOW_RGB; }, 5000)) << "the splash never showed";

    const QImage first = Grab(rect);
    const unsigned angle = splash.Spinner().Angle();
    ASSERT_TRUE(PumpUntil([&] { return splash.Spinner().Angle() != angle; }, 1000)) << "the picture does not turn";
    PumpFor(60);
    const QImage second = Grab(rect);
    ASSERT_EQ(first.size(), QSize(160, 160));
    ASSERT_EQ(second.size(), QSize(160, 160));

    // Inside the circle the turned picture differs somewhere; outside it the
    // window below shows through in every frame.
    int changed = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            const int dx = x - 80;
            const int dy = y - 80;
            const int distanceSquared = dx * dx + dy * dy;
            if (distanceSquared < 70 * 70 && first.pixel(x, y) != second.pixel(x, y))
                ++changed;
            if (distanceSquared > 82 * 82) {
                ASSERT_EQ(first.pixel(x, y), BELOW_RGB) << x << "," << y;
                ASSERT_EQ(second.pixel(x, y), BELOW_RGB) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 0) << "two frames a few ticks apart look the same";
    // With TAVRO_SCREENSHOT_DIR set, the splash over the window below is saved there.
    if (const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        QDir().mkpath(screenshots);
        Grab(belowRect).save(QString(screenshots) + "/lectern-splash.png");
    }

    splash.Close();
    EXPECT_EQ(splash.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Grab(rect).pixel(80, 80) == BELOW_RGB; }, 2000)) << "the splash stayed";
}

} // namespace
