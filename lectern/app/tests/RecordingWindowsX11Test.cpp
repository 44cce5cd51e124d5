// The countdown's frame and the floating bar on the test's X server: what
// the screen shows, where clicks go, and the bar dragged with the X pointer.
#include "lectern/app/CountdownDlg.h"
#include "lectern/app/DockDlg.h"
#include "lectern/core/LecternGlobals.h"
#include "skin/RecordButtonDlg.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace {

// These windows are the X server's only with Qt's X11 platform (the window
// layer's test support draws off-screen unless told otherwise).
const bool g_onX11 = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

class RecordingWindowsX11Test : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(g_onX11) << "needs the X server that test.sh starts";
        m_display = std::getenv("DISPLAY");
        // The windows load their pictures from the program folder.
        m_previousExeDir = g_ExeDir;
        g_ExeDir = TAVRO_BIN_DIR;
    }
    void TearDown() override
    {
        g_ExeDir = m_previousExeDir;
        CGuiTest::TearDown();
    }
    static void Pointer(int x, int y)
    {
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
        PumpFor(60);
    }
    static void Button(const char* action)
    {
        ASSERT_EQ(RunProgram({"xdotool", action, "1"}), 0);
        PumpFor(150);
    }
    // With TAVRO_SCREENSHOT_DIR set, the screen is saved there under name.
    void SaveScreenshot(const std::string& name) const
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR"))
            Grab().save(QString::fromStdString(std::string(folder) + "/" + name));
    }
    QImage Grab() const
    {
        const std::string file = m_tree.PathOf("grab.png");
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                    std::to_string(w) + "x" + std::to_string(h), "-i", m_display + "+0,0", "-frames:v", "1", file});
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    }

    CTempTree m_tree;
    std::string m_display;
    std::string m_previousExeDir;
};

TEST_F(RecordingWindowsX11Test, TheFrameIsGreenOnItsDashesAndClicksInsideItReachTheWindowsBelow)
{
    CProbeWnd below({WM_LBUTTONDOWN});
    ASSERT_TRUE(below.CreateTop(100, 100, 200, 200));
    CCountdownDlg countdown(&below);
    ASSERT_TRUE(countdown.Create(CCountdownDlg::IDD, nullptr));
    countdown.KillTimer(CCountdownDlg::TIMER_COUNTDOWN);
    countdown.ShowWindow(SW_SHOW);
    PumpFor(600);
    const QImage screen = Grab();
    ASSERT_FALSE(screen.isNull());
    const int w = screen.width();
    const int h = screen.height();
    const QRgb green = qRgb(0x00, 0xD8, 0x1F);
    // Every dash's middle is green.
    int dashes = 0;
    for (const CRect& dash : CBorderDlg::DashRects(w, h)) {
        const CPoint middle = dash.CenterPoint();
        EXPECT_EQ(screen.pixel(middle.x, middle.y), green) << middle.x << "," << middle.y;
        ++dashes;
    }
    EXPECT_GT(dashes, 200);
    // Between the dashes, and inside the frame, the desktop shows.
    const QRgb desktop = screen.pixel(w / 2, h - 40);
    EXPECT_NE(desktop, green);
    for (const QPoint& gap : {QPoint(17, 1), QPoint(1, h - 1 - 17), QPoint(w / 2, h / 2 + 150)}) {
        bool onDash = false;
        for (const CRect& dash : CBorderDlg::DashRects(w, h))
            onDash = onDash || dash.PtInRect(CPoint(gap.x(), gap.y()));
        ASSERT_FALSE(onDash) << gap.x() << "," << gap.y();
        EXPECT_EQ(screen.pixel(gap), desktop) << gap.x() << "," << gap.y();
    }
    SaveScreenshot("lectern-countdown-frame.png");
    // A click inside the frame, away from the countdown, reaches the window below.
    Pointer(150, 150);
    Button("click");
    EXPECT_TRUE(PumpUntil([&below] { return below.Count(WM_LBUTTONDOWN) == 1; }));
}

TEST_F(RecordingWindowsX11Test, TheBarDraggedToTheLeftEdgeSlidesAwayAndComesBackOnItsStrip)
{
    CProbeWnd main;
    ASSERT_TRUE(main.CreateTop(600, 500, 50, 50));
    CDockDlg bar(&main);
    ASSERT_TRUE(bar.Create(CDockDlg::IDD, nullptr));
    bar.ShowWindow(SW_SHOW);
    PumpFor(300);
    CRect start;
    bar.GetWindowRect(&start);
    bar.SetElapsedSeconds(3661);
    PumpFor(100);
    SaveScreenshot("lectern-recording-bar.png");
    const int y = start.top + 20;
    // Grab the bar on its clock and drag it beyond the left edge.
    Pointer(start.left + 120, y);
    Button("mousedown");
    for (int x = start.left + 100; x > -60; x -= 150)
        Pointer(std::max(x, 0), y);
    Pointer(0, y);
    Button("mouseup");
    CRect rect;
    bar.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 0) << "held at the edge";
    EXPECT_EQ(bar.GetDockEdge(), CDockDlg::EDGE_LEFT);
    // The pointer leaves: the bar slides away, a strip of 5 pixels stays.
    Pointer(700, 400);
    EXPECT_TRUE(PumpUntil(
        [&] {
            bar.GetWindowRect(&rect);
            return rect.left == -165 && !bar.IsSliding();
        },
        4000))
        << rect.left;
    EXPECT_TRUE(bar.IsDocked());
    // The pointer rests on the strip: it comes back.
    Pointer(2, rect.top + 20);
    Pointer(3, rect.top + 21);
    EXPECT_TRUE(PumpUntil(
        [&] {
            bar.GetWindowRect(&rect);
            return rect.left == 0 && !bar.IsSliding();
        },
        4000))
        << rect.left;
    EXPECT_FALSE(bar.IsDocked());
    Pointer(700, 400);
}

// The round record button is owned by the main window: minimising the main
// window takes it off the screen, restoring brings it back.
TEST_F(RecordingWindowsX11Test, TheRecordButtonLeavesTheScreenWithItsMinimisedOwner)
{
    CProbeWnd main;
    ASSERT_TRUE(main.CreateTop(100, 100, 600, 500));
    CRecordButtonDlg::RegisterTemplate();
    CRecordButtonDlg button(&main);
    ASSERT_TRUE(button.Create(&main));
    button.MoveWindow(350, 500, 96, 96);
    button.ShowWindow(SW_SHOWNA);
    auto mapState = [&button] {
        std::string report;
        RunProgram({"xwininfo", "-id", std::to_string(button.GetWidget()->winId())}, &report);
        return report.find("IsViewable") != std::string::npos;
    };
    EXPECT_TRUE(PumpUntil(mapState));
    main.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return !mapState(); }));
    main.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(PumpUntil(mapState));
}

} // namespace
