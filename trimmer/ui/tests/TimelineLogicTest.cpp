#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/SkinScrollbar.h"
#include "trimmer/ui/TimelineDlg.h"
#include "trimmer/ui/VVEditControl.h"

#include "trimmer/model/XML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trimmer::COperationRecord;
using trimmer::CTimelineDlg;
using trimmer::CVVEditControl;

// The main window as the strip sees it: what it was asked, in order.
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
    void EnableZoomButtons(int state) override { zoomStates.push_back(state); }
    void RefreshTimeline() override {}
    void PushOperation(const COperationRecord& record) override { log.push_back(record); }
    void OnRenameNode() override {}
    void OnDeleteNode() override {}
    XML& GetPresentationModel() override { return model; }

    int playState = PAUSED;
    std::vector<std::string> calls;
    std::vector<int> zoomStates;
    std::vector<COperationRecord> log;
    XML model;
};

TEST(TimelineScaleTest, TheMediaLengthSetsTheScaleAndZoomStopsAtItsLimits)
{
    struct Case
    {
        const char* name;
        double length;
        int zoomBy; // +n: n zoom-in steps, -n: n zoom-out steps
        int scale;
        int maxScale;
        int lastState; // -1: no zoom report expected
    };
    const Case cases[] = {
        {"45 s fills 660 px", 45, 0, 15, 22, -1},
        {"45 s zooms up to 22", 45, 1, 22, 22, 1},
        {"20 s: scale and maximum 33, both buttons off", 20, 0, 33, 33, 0},
        {"20 s: zooming changes nothing", 20, 1, 33, 33, 0},
        {"an hour zoomed out from 11 stops at 1", 3600, -1, 1, 22, 2},
        {"an hour zoomed in once doubles", 3600, 1, 22, 22, 1},
        {"ten minutes zoomed in and out again", 600, 0, 11, 22, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingOwner owner;
        CTimelineDlg strip(owner, "");
        strip.SetMediaLength(c.length);
        for (int i = 0; i < c.zoomBy; ++i) {
            strip.ZoomIn();
        }
        for (int i = 0; i < -c.zoomBy; ++i) {
            strip.ZoomOut();
        }
        EXPECT_EQ(strip.Control().PixelsPerSecond(), c.scale);
        EXPECT_EQ(strip.Control().MaxScale(), c.maxScale);
        if (c.lastState >= 0) {
            ASSERT_FALSE(owner.zoomStates.empty());
            EXPECT_EQ(owner.zoomStates.back(), c.lastState);
        }
    }
}

TEST(TimelineScaleTest, NoMediaComputesNoScaleAndRefusesMarksAndCuts)
{
    CRecordingOwner owner;
    CTimelineDlg strip(owner, "");
    strip.SetMediaLength(0);
    CVVEditControl& control = strip.Control();
    EXPECT_FALSE(control.HasMedia());
    EXPECT_EQ(control.ContentWidth(), 0);
    EXPECT_EQ(strip.ScrollBar().Maximum(), 0);
    EXPECT_FALSE(control.MarkStart());
    EXPECT_FALSE(control.MarkEnd());
    EXPECT_FALSE(control.AddCut());
    strip.ZoomIn();
    EXPECT_EQ(control.PixelsPerSecond(), CVVEditControl::START_SCALE);
    EXPECT_TRUE(owner.log.empty());
}

TEST(TimelineGeometryTest, TheHandleIsCentredOnTheCursor)
{
    CRecordingOwner owner;
    CTimelineDlg strip(owner, "");
    CVVEditControl& control = strip.Control();
    strip.SetMediaLength(3600);
    EXPECT_EQ(control.HandleRect(), CRect(-6, 0, 6, 30));
    // Scale 3: 220 s in 660 px.
    strip.SetMediaLength(220);
    ASSERT_EQ(control.PixelsPerSecond(), 11);
    strip.ZoomOut();
    ASSERT_EQ(control.PixelsPerSecond(), 3);
    control.SetPosition(1);
    EXPECT_EQ(control.HandleRect(), CRect(-3, 0, 9, 30));
}

TEST(TimelineTextTest, LabelsAndCutRecords)
{
    EXPECT_EQ(CVVEditControl::TimeLabelText(0), "00:00:00");
    EXPECT_EQ(CVVEditControl::TimeLabelText(3 * 3600 + 60), "03:01:00");
    EXPECT_EQ(CVVEditControl::CutLabelText(65), "时长:00:01:05");

    struct Case
    {
        const char* record;
        bool read;
        std::int64_t start;
        std::int64_t end;
    };
    const Case cases[] = {
        {"Oper:<<Cut>>Start:<<10>>End:<<14>>", true, 10, 14},
        {"Start:12End:40", true, 12, 40},
        {"Oper:<<Cut>>Start:<<7>>", false, 1, 2},
        {"Oper:<<Cut>>End:<<7>>", false, 1, 2},
        {"Oper:<<Cut>>Start:<<x>>End:<<>>", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        CVVEditControl control;
        control.SetPosition(1);
        control.MarkStart();
        control.SetPosition(2);
        control.MarkEnd();
        EXPECT_EQ(control.ParseCutOperation(c.record), c.read);
        EXPECT_EQ(control.StartMark(), c.start);
        EXPECT_EQ(control.EndMark(), c.end);
    }
}

TEST(TimelineScrollTest, TheCursorIsScrolledIntoView)
{
    struct Case
    {
        const char* name;
        int scrollBefore;
        std::int64_t second;
        int scrollAfter;
    };
    // Ten minutes at 11 px/s: 6600 px, the view 660 px, the limit 5940.
    const Case cases[] = {
        {"at 0", 3000, 0, 0},
        {"an exact multiple of the width becomes the left edge", 0, 120, 1320},
        {"inside the view nothing moves", 1000, 100, 1000},
        {"right of the view: centred", 0, 200, 2200 - 330},
        {"left of the view: centred", 3000, 100, 1100 - 330},
        {"clamped at the end", 0, 599, 5940},
        {"a multiple past the end is clamped", 0, 600, 5940},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingOwner owner;
        CTimelineDlg strip(owner, "");
        strip.SetMediaLength(600);
        strip.OnHScroll(4, c.scrollBefore);
        ASSERT_EQ(strip.Control().ScrollPosition(), c.scrollBefore);
        strip.OnSetPosition(0, static_cast<LPARAM>(c.second));
        EXPECT_EQ(strip.Control().Position(), c.second);
        EXPECT_EQ(strip.Control().ScrollPosition(), c.scrollAfter);
        // The bar follows.
        EXPECT_EQ(strip.ScrollBar().Position(), c.scrollAfter);
    }
}

TEST(TimelineCutTest, TwoCutsUndoneAndRedoneThroughTheLog)
{
    CRecordingOwner owner;
    CTimelineDlg strip(owner, "");
    strip.SetMediaLength(600);
    const auto cut = [&](std::int64_t from, std::int64_t to) {
        strip.OnSetPosition(0, static_cast<LPARAM>(from));
        strip.ShowStartMark();
        strip.OnSetPosition(0, static_cast<LPARAM>(to));
        strip.ShowEndMark();
        strip.AddCut();
    };
    cut(10, 14);
    cut(100, 165);
    ASSERT_EQ(owner.log.size(), 2u);
    EXPECT_EQ(owner.log[0].text, "Oper:<<Cut>>Start:<<10>>End:<<14>>");
    EXPECT_EQ(owner.log[1].text, "Oper:<<Cut>>Start:<<100>>End:<<165>>");
    EXPECT_FALSE(strip.Control().StartMarked());
    EXPECT_FALSE(strip.Control().EndMarked());

    strip.UndoCut();
    EXPECT_EQ(strip.GetCuts(), (std::vector<CutRange>{{10, 4}}));
    strip.UndoCut();
    EXPECT_TRUE(strip.GetCuts().empty());
    strip.RedoCut();
    EXPECT_EQ(strip.GetCuts(), (std::vector<CutRange>{{10, 4}}));
    EXPECT_EQ(strip.Control().StartMark(), 10);
    EXPECT_EQ(strip.Control().EndMark(), 14);
    strip.RedoCut();
    EXPECT_EQ(strip.GetCuts(), (std::vector<CutRange>{{10, 4}, {100, 65}}));
    EXPECT_EQ(strip.Control().StartMark(), 100);
    EXPECT_EQ(strip.Control().EndMark(), 165);
    // Nothing left to redo; redoing again adds nothing.
    strip.RedoCut();
    EXPECT_EQ(strip.GetCuts().size(), 2u);

    // A new cut after an undo ends what could be redone.
    strip.UndoCut();
    cut(200, 210);
    strip.RedoCut();
    EXPECT_EQ(strip.GetCuts(), (std::vector<CutRange>{{10, 4}, {200, 10}}));
}

TEST(TimelineCutTest, AnEndNotAfterTheStartAddsNoCut)
{
    CRecordingOwner owner;
    CTimelineDlg strip(owner, "");
    strip.SetMediaLength(600);
    for (const std::int64_t end : {10, 9}) {
        strip.OnSetPosition(0, 10);
        strip.ShowStartMark();
        strip.OnSetPosition(0, static_cast<LPARAM>(end));
        strip.ShowEndMark();
        strip.AddCut();
    }
    EXPECT_TRUE(strip.GetCuts().empty());
    EXPECT_TRUE(owner.log.empty());
}

TEST(TimelinePositionTest, ControlPixelsBecomeRoundedSecondsAndSeekThePlayers)
{
    struct Case
    {
        LPARAM pixels;
        std::int64_t second;
    };
    // 11 px/s.
    const Case cases[] = {{0, 0}, {5, 0}, {6, 1}, {110, 10}, {115, 10}, {117, 11}, {6600, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        CRecordingOwner owner;
        CTimelineDlg strip(owner, "");
        strip.SetMediaLength(600);
        strip.OnSetPosition(1, c.pixels);
        EXPECT_EQ(strip.Control().Position(), c.second);
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"seek " + std::to_string(c.second)}));
    }
}

TEST(TimelineScrollTest, ScrollBarNotificationsScrollTheControl)
{
    struct Case
    {
        const char* name;
        int code;
        int value;
        int scroll;
    };
    // The bar stands at 1000 when it notifies.
    const Case cases[] = {
        {"code 0: one step left", 0, 1, 999},
        {"code 0 at the limit", 0, 0, 1000},
        {"code 1: one step right", 1, 1, 1001},
        {"page left", 2, 400, 400},
        {"page right", 3, 2000, 2000},
        {"thumb", 4, 5940, 5940},
        {"beyond the limit is clamped", 4, 9999, 5940},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingOwner owner;
        CTimelineDlg strip(owner, "");
        strip.SetMediaLength(600);
        strip.ScrollBar().SetPosition(1000);
        strip.OnHScroll(c.code, c.value);
        EXPECT_EQ(strip.Control().ScrollPosition(), c.scroll);
    }
}

TEST(SkinScrollbarTest, NotificationsCarryWholePositions)
{
    for (const int value : {0, 1, 65535, 65536, 100000, 2000000}) {
        const WPARAM wParam = trimmer::CSkinScrollbar::MakeNotification(4, value);
        EXPECT_EQ(trimmer::CSkinScrollbar::NotificationCode(wParam), 4);
        EXPECT_EQ(trimmer::CSkinScrollbar::NotificationValue(wParam), value);
    }
}

} // namespace
