#include "lectern/app/BorderDlg.h"
#include "lectern/app/CountdownDlg.h"
#include "lectern/app/DockDlg.h"

#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/SwallowEnterEscape.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

using ::testing::ElementsAre;

namespace {

class RecordingWindowsTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_main.CreateTop(0, 0, 100, 100));
    }
    void TearDown() override
    {
        g_state = RS_IDLE;
        m_main.DestroyWindow();
        CGuiTest::TearDown();
    }
    CProbeWnd m_main{{WM_START_RECORD, WM_DOCK_DLG_BTN_CLICK}};
};

TEST(SwallowEnterEscapeTest, OnlyKeyDownsOfEnterAndEscAreDropped)
{
    struct Case
    {
        UINT message;
        WPARAM key;
        BOOL dropped;
    };
    for (const Case& c :
         {Case{WM_KEYDOWN, VK_RETURN, TRUE}, Case{WM_KEYDOWN, VK_ESCAPE, TRUE}, Case{WM_KEYUP, VK_RETURN, FALSE},
          Case{WM_KEYDOWN, VK_F9, FALSE}, Case{WM_CHAR, '\r', FALSE}}) {
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(SwallowEnterEscape(&msg), c.dropped) << c.message << " " << c.key;
    }
}

TEST(CountdownPlacementTest, CentredUnderTheCaptionThenRaisedBySeven)
{
    struct Case
    {
        int height;
        int y;
    };
    // (1024 - 22 - 200) / 2 = 401, raised by 7.
    for (const Case& c : {Case{1024, 394}, Case{768, 266}, Case{236, 7}, Case{222, 0}, Case{100, 0}}) {
        EXPECT_EQ(CCountdownDlg::Placement(CSize(1280, c.height), 22), CPoint(490, c.y)) << c.height;
    }
}

TEST_F(RecordingWindowsTest, TheCountdownPostsOnceAtZeroAndKeepsShowingIt)
{
    CCountdownDlg countdown(&m_main);
    ASSERT_TRUE(countdown.Create(CCountdownDlg::IDD, nullptr));
    countdown.m_nNotifyMsg = WM_START_RECORD;
    countdown.ShowWindow(SW_SHOW);
    EXPECT_EQ(countdown.GetOwner(), nullptr) << "no owner: a minimised main window does not hide it";
    EXPECT_TRUE(countdown.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(countdown.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(countdown.GetLayeredAlpha(), CCountdownDlg::ALPHA);
    // The test drives the ticks itself.
    ASSERT_TRUE(countdown.KillTimer(CCountdownDlg::TIMER_COUNTDOWN));
    std::vector<std::string> shown{countdown.GetShownText()};
    std::vector<int> posts;
    for (int tick = 0; tick < 6; ++tick) {
        countdown.SendMessage(WM_TIMER, CCountdownDlg::TIMER_COUNTDOWN, 0);
        PumpFor(10);
        shown.push_back(countdown.GetShownText());
        posts.push_back(m_main.Count(WM_START_RECORD));
    }
    EXPECT_THAT(shown, ElementsAre("5", "4", "3", "2", "1", "0", "0"));
    EXPECT_THAT(posts, ElementsAre(0, 0, 0, 0, 1, 1));
    EXPECT_TRUE(countdown.IsWindowVisible()) << "it never closes itself";
    // Enter and Esc do not end it either.
    countdown.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    countdown.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PumpFor(20);
    EXPECT_TRUE(countdown.IsWindowVisible());
    ASSERT_NE(countdown.GetBorder(), nullptr);
    EXPECT_TRUE(countdown.GetBorder()->IsWindowVisible());
}

TEST_F(RecordingWindowsTest, TheRealTimerCountsDownInFiveSeconds)
{
    CCountdownDlg countdown(&m_main);
    ASSERT_TRUE(countdown.Create(CCountdownDlg::IDD, nullptr));
    countdown.m_nNotifyMsg = WM_START_RECORD;
    EXPECT_TRUE(PumpUntil([this] { return m_main.Count(WM_START_RECORD) == 1; }, 8000));
    EXPECT_EQ(countdown.GetCount(), 0);
    PumpFor(1200);
    EXPECT_EQ(m_main.Count(WM_START_RECORD), 1);
}

TEST_F(RecordingWindowsTest, TheFrameDrawsGreenDashesOnTheScreenEdgesAndNothingInside)
{
    const int w = 1024;
    const int h = 768;
    const std::vector<CRect> dashes = CBorderDlg::DashRects(w, h);
    auto green = [&dashes](int x, int y) {
        for (const CRect& dash : dashes) {
            if (dash.PtInRect(CPoint(x, y)))
                return true;
        }
        return false;
    };
    struct Case
    {
        int x;
        int y;
        bool onDash;
    };
    // Dashes of 15 pixels, gaps of 5, three pixels deep at the top and left
    // (the pen's centre runs along x = 0 and y = 0), two at the right and
    // bottom (along x = w and y = h). The pattern runs on round the corners:
    // the dash from x = 1020 ends 11 pixels down the right edge.
    for (const Case& c :
         {Case{0, 0, true}, Case{14, 2, true}, Case{15, 1, false}, Case{19, 0, false}, Case{20, 0, true},
          Case{14, 3, false}, Case{w - 1, 0, true}, Case{w - 2, 10, true}, Case{w - 3, 10, false},
          Case{w - 1, 13, false}, Case{w - 1, 16, true}, Case{505, h - 1, true}, Case{505, h - 3, false},
          Case{500, h - 1, false}, Case{1, 400, true}, Case{512, 384, false}}) {
        EXPECT_EQ(green(c.x, c.y), c.onDash) << c.x << "," << c.y;
    }
    // The window: the dashes in green, black (the colour key) elsewhere, and
    // only the dashes belong to it.
    CBorderDlg border;
    ASSERT_TRUE(border.Create(CBorderDlg::IDD, nullptr));
    border.UpdateWindow();
    CRect client;
    border.GetClientRect(&client);
    const QImage face = border.RenderWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(face.pixel(2, 2), qRgb(0x00, 0xD8, 0x1F));
    EXPECT_EQ(face.pixel(client.Width() / 2, client.Height() / 2), qRgb(0, 0, 0));
    EXPECT_TRUE(border.GetExStyle() & WS_EX_LAYERED);
    CRect window;
    border.GetWindowRect(&window);
    EXPECT_EQ(WindowFromPoint({window.left + client.Width() / 2, window.top + client.Height() / 2}), nullptr)
        << "a click inside the frame passes through";
    EXPECT_EQ(WindowFromPoint({window.left + 2, window.top + 2}), border.m_hWnd);
}

TEST(DockDlgFiguresTest, TimeClampAndSlides)
{
    for (const auto& [seconds, text] : std::vector<std::pair<int, std::string>>{
             {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {360000, "100:00:00"}}) {
        EXPECT_EQ(CDockDlg::TimeText(seconds), text);
    }

    struct Clamp
    {
        CRect proposed;
        CRect held;
        int edge;
    };
    const int w = 1024;
    const int h = 768;
    for (const Clamp& c : {Clamp{{100, 100, 270, 140}, {100, 100, 270, 140}, CDockDlg::EDGE_NONE},
                           Clamp{{-30, 100, 140, 140}, {0, 100, 170, 140}, CDockDlg::EDGE_LEFT},
                           Clamp{{0, 100, 170, 140}, {0, 100, 170, 140}, CDockDlg::EDGE_LEFT},
                           Clamp{{900, 100, 1070, 140}, {854, 100, 1024, 140}, CDockDlg::EDGE_RIGHT},
                           Clamp{{100, -5, 270, 35}, {100, 0, 270, 40}, CDockDlg::EDGE_NONE},
                           Clamp{{100, 750, 270, 790}, {100, 728, 270, 768}, CDockDlg::EDGE_NONE},
                           Clamp{{-10, -10, 160, 30}, {0, 0, 170, 40}, CDockDlg::EDGE_LEFT}}) {
        RECT rect = c.proposed;
        EXPECT_EQ(CDockDlg::ClampToScreen(rect, w, h), c.edge) << c.proposed.left << "," << c.proposed.top;
        EXPECT_EQ(CRect(rect), c.held) << c.proposed.left << "," << c.proposed.top;
    }

    struct Slide
    {
        UINT timer;
        int startLeft;
        int endLeft;
        int ticks;
    };
    // 20 pixels a tick; the last tick puts the bar at its end.
    for (const Slide& s :
         {Slide{CDockDlg::TIMER_SLIDE_IN_LEFT, 0, -165, 9}, Slide{CDockDlg::TIMER_SLIDE_IN_RIGHT, w - 170, w - 5, 9},
          Slide{CDockDlg::TIMER_SLIDE_OUT_LEFT, -165, 0, 9},
          Slide{CDockDlg::TIMER_SLIDE_OUT_RIGHT, w - 5, w - 170, 9}}) {
        RECT rect{s.startLeft, 20, s.startLeft + 170, 60};
        int ticks = 0;
        bool done = false;
        while (!done && ticks < 100) {
            const int before = rect.left;
            done = CDockDlg::SlideStep(s.timer, rect, w);
            ++ticks;
            if (!done)
                EXPECT_EQ(std::abs(rect.left - before), 20);
            EXPECT_EQ(rect.right - rect.left, 170);
        }
        EXPECT_EQ(rect.left, s.endLeft) << s.timer;
        EXPECT_EQ(ticks, s.ticks) << s.timer;
    }
}

TEST(DockButtonTest, ClicksCyclePauseAndResumeAndStopStays)
{
    struct Case
    {
        int kind;
        int next;
        int code;
    };
    for (const Case& c : {Case{CDockButton::KIND_PAUSE, CDockButton::KIND_RESUME, 1},
                          Case{CDockButton::KIND_RESUME, CDockButton::KIND_PAUSE, 2},
                          Case{CDockButton::KIND_STOP, CDockButton::KIND_STOP, 3}}) {
        int code = 0;
        EXPECT_EQ(CDockButton::KindAfterClick(c.kind, code), c.next) << c.kind;
        EXPECT_EQ(code, c.code) << c.kind;
    }
}

TEST_F(RecordingWindowsTest, TheBarForwardsItsButtonsOnlyWhileRecordingOrPaused)
{
    CDockDlg bar(&m_main);
    ASSERT_TRUE(bar.Create(CDockDlg::IDD, nullptr));
    bar.m_nNotifyMsg = WM_DOCK_DLG_BTN_CLICK;
    bar.ShowWindow(SW_SHOW);
    EXPECT_EQ(bar.GetOwner(), nullptr);
    CRect window;
    bar.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(GetSystemMetrics(SM_CXSCREEN) - 190, 20, GetSystemMetrics(SM_CXSCREEN) - 20, 60));
    EXPECT_TRUE(bar.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(bar.GetExStyle() & WS_EX_TOOLWINDOW);
    struct Case
    {
        int state;
        bool forwarded;
    };
    for (const Case& c : {Case{RS_IDLE, false}, Case{RS_COUNTDOWN, false}, Case{RS_RECORDING, true},
                          Case{RS_PAUSED, true}, Case{RS_STOPPING, false}, Case{RS_STOPPED, false}}) {
        g_state = c.state;
        m_main.Clear();
        EXPECT_EQ(bar.SendMessage(WM_DOCK_BUTTON_CLICK, 3, 0), 1);
        PumpFor(10);
        EXPECT_EQ(m_main.Count(WM_DOCK_DLG_BTN_CLICK), c.forwarded ? 1 : 0) << c.state;
        if (c.forwarded)
            EXPECT_EQ(m_main.Last(WM_DOCK_DLG_BTN_CLICK)->wParam, 3u);
    }

    // A click on the pause button flips its picture at once and sends pause.
    g_state = RS_RECORDING;
    m_main.Clear();
    CDockButton* pause = bar.GetPauseButton();
    const QPoint onPause = ScreenPoint(*pause, 10, 10);
    MousePress(*pause, onPause);
    MouseRelease(*pause, onPause);
    EXPECT_EQ(pause->GetKind(), CDockButton::KIND_RESUME);
    ASSERT_TRUE(PumpUntil([this] { return m_main.Count(WM_DOCK_DLG_BTN_CLICK) == 1; }));
    EXPECT_EQ(m_main.Last(WM_DOCK_DLG_BTN_CLICK)->wParam, 1u);

    // Enter and Esc do nothing.
    bar.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    bar.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PumpFor(20);
    EXPECT_TRUE(bar.IsWindowVisible());
}

TEST_F(RecordingWindowsTest, TheBarShowsTheClockInWhite)
{
    CDockDlg bar(&m_main);
    ASSERT_TRUE(bar.Create(CDockDlg::IDD, nullptr));
    bar.ShowWindow(SW_SHOW);
    auto whitePixels = [&bar] {
        int count = 0;
        for (int y = 9; y < 35; ++y) {
            for (int x = 90; x < 165; ++x)
                count += bar.GetMemoryDC().GetPixel(x, y) == RGB(255, 255, 255) ? 1 : 0;
        }
        return count;
    };
    bar.UpdateWindow();
    const int zero = whitePixels();
    EXPECT_GT(zero, 20) << "00:00:00 in white";
    bar.SetElapsedSeconds(3661);
    bar.UpdateWindow();
    EXPECT_EQ(bar.GetTimeText(), "01:01:01");
    EXPECT_GT(whitePixels(), 0);
    EXPECT_NE(whitePixels(), zero) << "the new time is drawn";
}

} // namespace
