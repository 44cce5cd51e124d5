#include "trimmer/ui/PlayerPair.h"

#include "trimmer/ui/EmptySlideList.h"
#include "trimmer/ui/EmptyTimeline.h"
#include "trimmer/ui/TrimmerDlg.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "publishing/LogCollect.h"

#include "framework/window/Static.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using trimmer::CPlayerPair;
using trimmer::IDualPlayer;

// A 3-s screen recording (320x200, red for 1.5 s, then green) and a camera
// recording (160x120, blue), made with ffmpeg once for the suite.
class PlayerPairTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ::setenv("TAVRO_LIBVLC_ARGS", "--aout=dummy", 1);
        s_tree = new CTempTree();
        const std::string screen = "color=c=black:s=320x200:r=10:d=3,format=rgb24,"
                                   "geq=r='if(lt(T,1.5),255,0)':g='if(lt(T,1.5),0,255)':b=0";
        ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", screen, "-c:v", "libx264", "-g", "10",
                              "-bf", "0", "-pix_fmt", "yuv420p", s_tree->PathOf("screen.mp4")}),
                  0);
        ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=160x120:r=10:d=3",
                              "-c:v", "libx264", "-pix_fmt", "yuv420p", s_tree->PathOf("camera.mp4")}),
                  0);
        s_tree->WriteFile("garbage.mp4", std::string(4096, '\x5a'));
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, "players", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 400), nullptr, 0));
        ASSERT_TRUE(m_left.Create("", WS_CHILD | WS_VISIBLE, CRect(7, 103, 263, 295), &m_host, 1001));
        ASSERT_TRUE(m_right.Create("", WS_CHILD | WS_VISIBLE, CRect(300, 0, 620, 200), &m_host, 1002));
    }

    void Open(CPlayerPair& player, const std::string& screen)
    {
        ASSERT_TRUE(player.CreateInstance());
        player.SetPaths(s_tree->PathOf("camera.mp4"), s_tree->PathOf(screen));
        player.Open();
    }

    static QRgb Centre(const CBitmap& frame) { return frame.Image().pixel(frame.Width() / 2, frame.Height() / 2); }
    static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
    static bool IsGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }
    static bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

    static CTempTree* s_tree;
    CWnd m_host;
    CStatic m_left;
    CStatic m_right;
};

CTempTree* PlayerPairTest::s_tree = nullptr;

TEST_F(PlayerPairTest, PlaysPausesSeeksAndEndsTogether)
{
    std::ostringstream report;
    CPlayerPair player(nullptr, &report);
    Open(player, "screen.mp4");
    EXPECT_EQ(player.GetLength(), 0); // not parsed before playing
    player.Start(m_left.GetSafeHwnd(), m_right.GetSafeHwnd());

    // Both panes receive frames at the video's own size, in their colours.
    ASSERT_TRUE(
        PumpUntil([&] { return player.LeftPane().FrameCount() > 0 && player.RightPane().FrameCount() > 0; }, 5000));
    EXPECT_EQ(player.RightPane().LatestFrame().Image().size(), QSize(320, 200));
    EXPECT_EQ(player.LeftPane().LatestFrame().Image().size(), QSize(160, 120));
    EXPECT_TRUE(IsBlue(Centre(player.LeftPane().LatestFrame())));
    EXPECT_TRUE(IsRed(Centre(player.RightPane().LatestFrame())));
    // The pane paints the frame opaque over its whole area (320x200 fills 320x200).
    EXPECT_TRUE(PumpUntil(
        [&] {
            const QImage& surface = player.RightPane().GetSurface();
            const QRgb corner = surface.pixel(2, 2);
            return IsRed(surface.pixel(160, 100)) && IsRed(corner) && qAlpha(corner) == 255;
        },
        3000));
    ASSERT_TRUE(PumpUntil([&] { return player.GetLength() > 0; }, 3000));
    EXPECT_NEAR(player.GetLength(), 3000, 200);

    // A pause freezes the clock.
    ASSERT_TRUE(PumpUntil([&] { return player.GetTime() > 200; }, 3000));
    player.Pause();
    PumpFor(300);
    const std::int64_t frozen = player.GetTime();
    PumpFor(600);
    EXPECT_EQ(player.GetTime(), frozen);
    EXPECT_NE(player.GetState(), IDualPlayer::STATE_PLAYING);

    // A seek while paused brings the new frame to the pane (green after 1.5 s).
    player.SeekBoth(2200);
    EXPECT_TRUE(PumpUntil([&] { return IsGreen(Centre(player.RightPane().LatestFrame())); }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return std::llabs(player.GetTime() - 2200) < 300; }, 3000)) << player.GetTime();

    // Played on, the screen recording ends.
    player.Resume();
    EXPECT_TRUE(PumpUntil([&] { return player.GetState() == IDualPlayer::STATE_ENDED; }, 4000)) << player.GetState();

    player.Release();
    player.Release();
    const std::string lines =
        "come into vlc\nstop left mp\nrelease left mp\nstop right mp\nrelease right mp\nvlc clear over\n";
    EXPECT_EQ(report.str(), lines + lines);
    player.ReleaseInstance();
    player.ReleaseInstance(); // nothing left to release
}

TEST_F(PlayerPairTest, MissingAndGarbageScreenRecordingsEndWithoutLength)
{
    for (const char* screen : {"missing.mp4", "garbage.mp4"}) {
        std::ostringstream report;
        CPlayerPair player(nullptr, &report);
        Open(player, screen);
        player.Start(m_left.GetSafeHwnd(), m_right.GetSafeHwnd());
        EXPECT_TRUE(PumpUntil([&] { return player.GetState() == IDualPlayer::STATE_ENDED; }, 4000))
            << screen << " state " << player.GetState();
        EXPECT_EQ(player.GetLength(), 0) << screen;
        EXPECT_EQ(player.GetTime(), 0) << screen;
        EXPECT_EQ(player.RightPane().FrameCount(), 0) << screen;
        player.Release();
    }
}

// The editor window on a 3-s chapter with the real player pair (the slide
// list and the strip are left empty).
class PlayerPairDlgTest : public PlayerPairTest
{
protected:
    void SetUp() override
    {
        PlayerPairTest::SetUp();
        ::setenv("TAVRO_STATISTICS", "", 1);
        m_tree.MakeFolder("course/001/Flarebox/Data");
        m_tree.WriteFile("course/001/Flarebox/Data/tavroPresentation.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                         "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
                         "<presentationtitle><![CDATA[t]]></presentationtitle></properties><slides>"
                         "<slide id=\"1\"><title><![CDATA[a]]></title><time>00:00:00</time></slide>"
                         "</slides></presentation>\n");
        std::filesystem::copy_file(s_tree->PathOf("camera.mp4"), m_tree.PathOf("course/001/Flarebox/Data/video.mp4"));
    }
    void UseScreen(const std::string& fixture)
    {
        if (fixture != "missing.mp4") {
            std::filesystem::copy_file(s_tree->PathOf(fixture), m_tree.PathOf("course/001/Flarebox/Data/screen.mp4"));
        }
    }

    void Run(const std::function<void(trimmer::CTrimmerDlg&, CPlayerPair&)>& body)
    {
        // The players' reports go to a stream of the test's own: capturing
        // the standard output while libvlc's threads run can deadlock on
        // the C library's stream locks.
        std::ostringstream report;
        CPlayerPair* pair = nullptr;
        trimmer::TrimmerPartsFactory factory = [&](trimmer::ITrimmerOwner&) {
            trimmer::STrimmerParts parts;
            auto player = std::make_unique<CPlayerPair>(nullptr, &report);
            pair = player.get();
            parts.player = std::move(player);
            parts.slideList = std::make_unique<trimmer::CEmptySlideList>();
            parts.timeline = std::make_unique<trimmer::CEmptyTimeline>();
            return parts;
        };
        trimmer::STrimmerDlgOptions options;
        options.exeFolder = TAVRO_BIN_DIR;
        options.listen = false;
        trimmer::CTrimmerDlg dialog(m_events, factory, options);
        ASSERT_TRUE(dialog.LoadCourseData(m_tree.PathOf("course/001/Flarebox/Data") + "/"));
        QTimer::singleShot(0, [&] {
            body(dialog, *pair);
            dialog.SendMessage(trimmer::WM_TRIMMER_CLOSE);
        });
        dialog.DoModal();
        m_stdout = report.str();
    }

    static int Count(const std::string& text, const std::string& line)
    {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    }

    CTempTree m_tree;
    CLogCollect m_events;
    std::string m_stdout;
};

TEST_F(PlayerPairDlgTest, OpensPausedAtTheStartAndRewindsAtTheEnd)
{
    UseScreen("screen.mp4");
    Run([&](trimmer::CTrimmerDlg& dialog, CPlayerPair& pair) {
        // Shown paused at 00:00:00 with both first frames and the screen recording's length.
        EXPECT_EQ(dialog.GetPlayState(), trimmer::ITrimmerOwner::PAUSED);
        EXPECT_EQ(dialog.CurrentTimeDisplay().text, "00:00:00");
        EXPECT_EQ(dialog.TotalTimeDisplay().text, "00:00:03");
        EXPECT_TRUE(PumpUntil([&] { return IsRed(Centre(pair.RightPane().LatestFrame())); }, 2000));
        EXPECT_TRUE(IsBlue(Centre(pair.LeftPane().LatestFrame())));

        dialog.SendMessage(trimmer::TM_PLAY_PAUSE);
        EXPECT_EQ(dialog.GetPlayState(), trimmer::ITrimmerOwner::PLAYING);
        EXPECT_TRUE(PumpUntil([&] { return IsGreen(Centre(pair.RightPane().LatestFrame())); }, 4000));
        // The end: within one timer period and the start wait the players are
        // started again and paused at the start, showing the first frame.
        const auto sawGreen = std::chrono::steady_clock::now();
        EXPECT_TRUE(PumpUntil([&] { return dialog.GetPlayState() == trimmer::ITrimmerOwner::PAUSED; },
                              1500 + trimmer::CTrimmerDlg::PLAY_TIMER_MS + 1000 + 1000));
        EXPECT_LT(std::chrono::steady_clock::now() - sawGreen, std::chrono::milliseconds(4500));
        EXPECT_EQ(dialog.CurrentTimeDisplay().text, "00:00:00");
        EXPECT_LT(pair.GetTime(), 500);
        EXPECT_TRUE(PumpUntil([&] { return IsRed(Centre(pair.RightPane().LatestFrame())); }, 2000));
        EXPECT_FALSE(dialog.IsScreenUnplayable());
    });
    // Released once at the end and once when the window closed.
    EXPECT_EQ(Count(m_stdout, "come into vlc\n"), 2) << m_stdout;
}

TEST_F(PlayerPairDlgTest, AnUnplayableScreenRecordingIsNotStartedAgain)
{
    for (const char* screen : {"missing.mp4", "garbage.mp4"}) {
        SCOPED_TRACE(screen);
        UseScreen(screen);
        Run([&](trimmer::CTrimmerDlg& dialog, CPlayerPair& pair) {
            EXPECT_TRUE(PumpUntil([&] { return dialog.IsScreenUnplayable(); }, 3000));
            PumpFor(5000);
            EXPECT_EQ(pair.RightPane().FrameCount(), 0);
            EXPECT_EQ(dialog.TotalTimeDisplay().text, "00:00:00");
        });
        // Released only when the window closed: never restarted.
        EXPECT_EQ(Count(m_stdout, "come into vlc\n"), 1) << m_stdout;
        std::filesystem::remove(m_tree.PathOf("course/001/Flarebox/Data/screen.mp4"));
    }
}

TEST(AspectFitTest, CentresTheFrameShapeInTheArea)
{
    struct SCase
    {
        CSize frame;
        CRect area;
        CRect expected;
    };
    const SCase cases[] = {
        {CSize(320, 200), CRect(0, 0, 560, 350), CRect(0, 0, 560, 350)},    // 8:5 fills the 8:5 pane
        {CSize(640, 480), CRect(0, 0, 256, 192), CRect(0, 0, 256, 192)},    // 4:3 fills the 4:3 pane
        {CSize(640, 480), CRect(0, 0, 560, 350), CRect(47, 0, 513, 350)},   // pillar-boxed
        {CSize(1920, 1080), CRect(0, 0, 256, 192), CRect(0, 24, 256, 168)}, // letter-boxed
        {CSize(0, 0), CRect(0, 0, 256, 192), CRect(0, 0, 0, 0)},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(trimmer::AspectFit(c.frame, c.area), c.expected) << c.frame.cx << "x" << c.frame.cy;
    }
}

} // namespace
