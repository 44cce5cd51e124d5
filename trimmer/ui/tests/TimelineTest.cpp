#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/SkinScrollbar.h"
#include "trimmer/ui/TimelineDlg.h"
#include "trimmer/ui/VVEditControl.h"

#include "trimmer/model/XML.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using trimmer::COperationRecord;
using trimmer::CSkinScrollbar;
using trimmer::CTimelineDlg;
using trimmer::CVVEditControl;

class CRecordingOwner final : public trimmer::ITrimmerOwner
{
public:
    int GetPlayState() const override { return playState; }
    void PausePlayback() override
    {
        playState = PAUSED;
        calls.push_back("pause");
    }
    void ResumePlayback() override { playState = PLAYING; }
    void SeekPlayers(std::int64_t seconds) override { calls.push_back("seek " + std::to_string(seconds)); }
    void OnNodeSelected(std::int64_t) override {}
    bool IsOnNodeTime() override { return false; }
    void EnableNodeButtons(bool) override {}
    void EnableZoomButtons(int) override {}
    void RefreshTimeline() override {}
    void PushOperation(const COperationRecord& record) override { log.push_back(record); }
    void OnRenameNode() override {}
    void OnDeleteNode() override {}
    XML& GetPresentationModel() override { return model; }

    int playState = PAUSED;
    std::vector<std::string> calls;
    std::vector<COperationRecord> log;
    XML model;
};

// The notifications a parent got from the bar: code and value.
struct SNote
{
    int code;
    int value;
    friend bool operator==(const SNote&, const SNote&) = default;
};

class SkinScrollbarTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 700, 60));
        ASSERT_TRUE(m_bar.Create(CRect(20, 20, 680, 36), &m_parent));
        m_bar.SetLeftImage(std::string(TAVRO_BIN_DIR) + "/images/scrollbar/scroll_left.png");
        m_bar.SetRightImage(std::string(TAVRO_BIN_DIR) + "/images/scrollbar/scroll_right.png");
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    std::vector<SNote> Notes() const
    {
        std::vector<SNote> notes;
        for (const CProbeWnd::Received& r : m_parent.m_received) {
            EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), m_bar.GetSafeHwnd());
            notes.push_back({CSkinScrollbar::NotificationCode(r.wParam), CSkinScrollbar::NotificationValue(r.wParam)});
        }
        return notes;
    }
    QPoint At(int x) const { return ScreenPoint(m_bar, x, 8); }

    CProbeWnd m_parent{{CSkinScrollbar::NOTIFY_MESSAGE}};
    CSkinScrollbar m_bar;
};

TEST_F(SkinScrollbarTest, TheRightArrowAtTheMaximumReportsNoStepAndRepeatsWhileHeld)
{
    m_bar.SetRange(0, 500);
    m_bar.SetPosition(500);
    const CRect thumb = m_bar.Thumb();
    MousePress(m_bar, At(660 - 8));
    ASSERT_EQ(Notes(), (std::vector<SNote>{{1, 0}}));
    EXPECT_EQ(m_bar.Position(), 500);
    EXPECT_EQ(m_bar.Thumb(), thumb);
    QElapsedTimer held;
    held.start();
    PumpFor(350);
    MouseRelease(m_bar, At(660 - 8));
    const auto elapsed = static_cast<int>(held.elapsed());
    const std::size_t count = Notes().size();
    // One at the press, then one every 100 ms while held.
    EXPECT_GE(count, 3u);
    EXPECT_LE(count, static_cast<std::size_t>(1 + elapsed / 100));
    for (const SNote& note : Notes()) {
        EXPECT_EQ(note, (SNote{1, 0}));
    }
    PumpFor(250);
    EXPECT_EQ(Notes().size(), count) << "the repeat stops with the release";

    // Below the maximum the arrow steps by one.
    m_parent.Clear();
    m_bar.SetPosition(100);
    MousePress(m_bar, At(660 - 8));
    MouseRelease(m_bar, At(660 - 8));
    EXPECT_EQ(Notes(), (std::vector<SNote>{{1, 1}}));
    EXPECT_EQ(m_bar.Position(), 101);
}

TEST_F(SkinScrollbarTest, APageClickNearTheLeftEndReportsTheMinimum)
{
    m_bar.SetRange(0, 5000);
    m_bar.SetPosition(5000);
    MousePress(m_bar, At(20));
    MouseRelease(m_bar, At(20));
    EXPECT_EQ(Notes(), (std::vector<SNote>{{2, 0}}));
    EXPECT_EQ(m_bar.Position(), 0);
    EXPECT_EQ(m_bar.Thumb().left, m_bar.ArrowSize());
}

TEST_F(SkinScrollbarTest, ADragPastTheRightEndReportsTheMaximumOnceUntilTheMouseComesBack)
{
    m_bar.SetRange(0, 5000);
    const int grab = m_bar.Thumb().left + 5;
    MousePress(m_bar, At(grab));
    MouseMove(m_bar, At(grab + 100), Qt::LeftButton);
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes().back().code, 4);
    EXPECT_GT(Notes().back().value, 0);
    EXPECT_LT(Notes().back().value, 5000);
    m_parent.Clear();
    MouseMove(m_bar, At(700), Qt::LeftButton);
    MouseMove(m_bar, At(720), Qt::LeftButton);
    MouseMove(m_bar, At(690), Qt::LeftButton);
    EXPECT_EQ(Notes(), (std::vector<SNote>{{4, 5000}}));
    EXPECT_EQ(m_bar.Thumb().right, 660 - m_bar.ArrowSize());
    // Back over the track, the thumb follows again.
    MouseMove(m_bar, At(grab + 100), Qt::LeftButton);
    MouseRelease(m_bar, At(grab + 100));
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_LT(Notes().back().value, 5000);
}

TEST_F(SkinScrollbarTest, AnEmptyRangeHidesTheBar)
{
    m_bar.SetRange(0, 0);
    EXPECT_FALSE(m_bar.IsWindowVisible());
    m_bar.SetRange(0, 10);
    EXPECT_TRUE(m_bar.IsWindowVisible());
}

TEST_F(SkinScrollbarTest, AWideRangeReportsPositionsBeyondSixteenBits)
{
    m_bar.SetRange(0, 100000);
    MousePress(m_bar, At(500));
    MouseRelease(m_bar, At(500));
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].code, 3);
    EXPECT_GT(Notes()[0].value, 65535);
    EXPECT_EQ(Notes()[0].value, m_bar.Position());
    m_parent.Clear();
    const int grab = m_bar.Thumb().left + 2;
    MousePress(m_bar, At(grab));
    MouseMove(m_bar, At(grab + 600), Qt::LeftButton);
    MouseRelease(m_bar, At(grab + 600));
    EXPECT_EQ(Notes(), (std::vector<SNote>{{4, 100000}}));
}

TEST_F(SkinScrollbarTest, TheBarIsDrawnInItsColours)
{
    m_bar.SetRange(0, 5000);
    m_bar.UpdateWindow();
    const QImage surface = m_bar.GetSurface();
    EXPECT_EQ(QColor(surface.pixel(m_bar.Thumb().left + 2, 8)), QColor(0x52, 0xAD, 0xBF)) << "thumb";
    EXPECT_EQ(QColor(surface.pixel(m_bar.Thumb().right + 5, 8)), QColor(0xCD, 0xCD, 0xCD)) << "track";
}

// The strip in a window of its own, over ten minutes of media at 11 px/s.
class TimelineStripTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 700, 160));
        ASSERT_TRUE(m_strip.Create(&m_parent));
        m_strip.MoveWindow(CRect(10, 10, 670, 145));
        m_strip.SetMediaLength(600);
        m_strip.SetSlides(&m_slides);
        PumpFor(20);
    }
    void TearDown() override
    {
        m_strip.DestroyWindow();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    CVVEditControl& Control() { return m_strip.Control(); }
    QPoint At(int x, int y) { return ScreenPoint(Control(), x, y); }
    bool Sought(const std::string& call) const
    {
        for (const std::string& c : m_owner.calls) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }
    QImage Surface()
    {
        Control().UpdateWindow();
        return Control().GetSurface();
    }

    CProbeWnd m_parent;
    CRecordingOwner m_owner;
    CTimelineDlg m_strip{m_owner, TAVRO_BIN_DIR};
    std::vector<SlideRecord> m_slides{{"1", "one", "00:00:20"}};
};

TEST_F(TimelineStripTest, ADragShorterThanASecondDoesNotSeek)
{
    MousePress(Control(), At(2, 10));
    ASSERT_TRUE(Control().IsDragging());
    MouseMove(Control(), At(8, 10), Qt::LeftButton);
    PumpFor(30);
    EXPECT_TRUE(m_owner.calls.empty());
    MouseMove(Control(), At(112, 10), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return Sought("seek 10"); }));
    MouseRelease(Control(), At(112, 10));
    EXPECT_FALSE(Control().IsDragging());
}

TEST_F(TimelineStripTest, AClickInTheRulerSeeks)
{
    MousePress(Control(), At(220, 12));
    MouseRelease(Control(), At(220, 12));
    EXPECT_TRUE(PumpUntil([&] { return Sought("seek 20"); }));
    EXPECT_EQ(Control().Position(), 20);
    // Below the ruler a click does not seek.
    m_owner.calls.clear();
    MousePress(Control(), At(330, 70));
    MouseRelease(Control(), At(330, 70));
    PumpFor(30);
    EXPECT_TRUE(m_owner.calls.empty());
}

TEST_F(TimelineStripTest, LeavingTheClientAreaEndsTheDragAndPauses)
{
    m_owner.playState = trimmer::ITrimmerOwner::PLAYING;
    MousePress(Control(), At(0, 10));
    ASSERT_TRUE(Control().IsDragging());
    MouseMove(Control(), At(300, -5), Qt::LeftButton);
    EXPECT_FALSE(Control().IsDragging());
    EXPECT_EQ(m_owner.calls, (std::vector<std::string>{"pause"}));
    MouseRelease(Control(), At(300, -5));
}

TEST_F(TimelineStripTest, TheControlDrawsSlidesCutsAndTheCursor)
{
    // A cut 40..45 s, the cursor at 30 s.
    m_strip.OnSetPosition(0, 40);
    m_strip.ShowStartMark();
    m_strip.OnSetPosition(0, 45);
    m_strip.ShowEndMark();
    m_strip.AddCut();
    // A second cut 10..14 s and a marked range 50..55 s not cut yet.
    for (const std::int64_t second : {10, 14, 50, 55}) {
        m_strip.OnSetPosition(0, static_cast<LPARAM>(second));
        if (second == 10 || second == 50) {
            m_strip.ShowStartMark();
        } else {
            m_strip.ShowEndMark();
        }
        if (second == 14) {
            m_strip.AddCut();
        }
    }
    m_strip.OnSetPosition(0, 30);
    const QImage surface = Surface();
    if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        m_strip.UpdateWindow();
        m_strip.RenderWindow().save(QString::fromUtf8(folder) + "/trimmer-timeline.png");
    }
    EXPECT_EQ(QColor(surface.pixel(100, 65)), QColor(197, 197, 197)) << "slide line";
    EXPECT_NE(QColor(surface.pixel(220, 65)), QColor(197, 197, 197)) << "slide mark at 20 s";
    EXPECT_NE(QColor(surface.pixel(220, 65)), QColor(255, 255, 255)) << "slide mark at 20 s";
    const QColor cursor(173, 245, 253);
    EXPECT_TRUE(QColor(surface.pixel(330, 100)) == cursor || QColor(surface.pixel(329, 100)) == cursor)
        << "cursor line";
    // The cut: translucent 0x5AC8C8 (alpha 0x96) over white, from 440 to 495.
    const QColor fill(surface.pixel(490, 82));
    EXPECT_NEAR(fill.red(), (0x5A * 0x96 + 255 * 0x69) / 255, 2);
    EXPECT_NEAR(fill.green(), (0xC8 * 0x96 + 255 * 0x69) / 255, 2);
    EXPECT_EQ(QColor(surface.pixel(497, 82)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(surface.pixel(437, 82)), QColor(255, 255, 255));
    // Its label "时长:00:00:05" in grey at (440, 55).
    int label = 0;
    for (int x = 440; x < 520; ++x) {
        for (int y = 55; y < 72; ++y) {
            const QColor c(surface.pixel(x, y));
            label += c.red() < 150 && std::abs(c.red() - c.green()) < 20 ? 1 : 0;
        }
    }
    EXPECT_GT(label, 20) << "cut label";
}

TEST_F(TimelineStripTest, NoMediaShowsAnEmptyStripWithoutScrollBar)
{
    m_strip.SetMediaLength(0);
    EXPECT_FALSE(m_strip.ScrollBar().IsWindowVisible());
    m_strip.ShowStartMark();
    m_strip.ShowEndMark();
    m_strip.AddCut();
    EXPECT_TRUE(m_strip.GetCuts().empty());
    const QImage surface = Surface();
    EXPECT_EQ(QColor(surface.pixel(220, 65)), QColor(197, 197, 197)) << "no slide marks";
    MousePress(Control(), At(220, 12));
    MouseRelease(Control(), At(220, 12));
    PumpFor(30);
    EXPECT_TRUE(m_owner.calls.empty());
}

} // namespace
