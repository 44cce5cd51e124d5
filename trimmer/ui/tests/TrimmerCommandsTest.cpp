// The command handlers of the timeline and of the slide list, without the
// window: fake parts and a host that notes what the window was asked.
#include "trimmer/ui/SlideListCommands.h"
#include "trimmer/ui/TimelineCommands.h"
#include "trimmer/ui/TrimmerMessages.h"
#include "trimmer/ui/tests/FakeParts.h"

#include "trimmer/model/XML.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using trimmer::COperationRecord;
using trimmer::CSlideListCommands;
using trimmer::CTimelineCommands;

// The window as the command handlers see it; its calls go into the parts'
// journal, so the order across host and parts shows.
class CCommandHost final : public trimmer::ITrimmerCommandHost, public trimmer::ITrimmerOwner
{
public:
    explicit CCommandHost(Journal& journal) : m_journal(journal) {}

    // ITrimmerCommandHost
    void QueueEvent(const std::string& name) override { m_journal.push_back("event " + name); }
    void PauseIfPlaying() override { m_journal.push_back("pause if playing"); }
    void EnableTool(UINT command, bool enable) override { tools[command] = enable; }
    void ShowHint(const char* text) override { m_journal.push_back(std::string("hint ") + text); }
    void ShowPosition(std::int64_t milliseconds) override
    {
        m_journal.push_back("position " + std::to_string(milliseconds));
    }
    void OnCutsChanged() override { m_journal.push_back("cuts changed"); }
    void RefreshTimeline() override { m_journal.push_back("refresh timeline"); }

    // ITrimmerOwner, for the fake parts.
    int GetPlayState() const override { return PAUSED; }
    void PausePlayback() override {}
    void ResumePlayback() override {}
    void SeekPlayers(std::int64_t) override {}
    void OnNodeSelected(std::int64_t) override {}
    bool IsOnNodeTime() override { return false; }
    void EnableNodeButtons(bool) override {}
    void EnableZoomButtons(int) override {}
    void PushOperation(const COperationRecord& record) override { log.push_back(record.text); }
    void OnRenameNode() override {}
    void OnDeleteNode() override {}
    XML& GetPresentationModel() override { return model; }

    std::map<UINT, bool> tools;
    std::vector<std::string> log;
    XML model;

private:
    Journal& m_journal;
};

struct CommandsFixture : testing::Test
{
    Journal journal;
    CCommandHost host{journal};
    CFakeDualPlayer player{journal};
    CFakeTimeline timeline{journal, host};
    CFakeSlideList slideList{journal, host};
    CTimelineCommands strip{host, player, timeline};
    CSlideListCommands nodes{host, player, slideList, host.model.slides};

    // The player and the strip's cursor at a time, the journal emptied.
    void At(std::int64_t milliseconds)
    {
        player.time = milliseconds;
        timeline.cursorSecond = milliseconds / 1000;
        journal.clear();
    }
};

using TimelineCommandsTest = CommandsFixture;

TEST_F(TimelineCommandsTest, AnEndInTheStartsWholeSecondIsRefusedAndACutClearsBothMarks)
{
    At(2200);
    strip.OnDesignStartNode();
    EXPECT_EQ(strip.StartMark(), 2200);
    EXPECT_TRUE(host.tools[trimmer::TM_DESIGN_END_NODE]);

    // Later by the player's clock, but in the same second of the strip.
    At(2900);
    strip.OnDesignEndNode();
    EXPECT_THAT(journal,
                ElementsAre("event DesignEndNode", std::string("hint ") + CTimelineCommands::END_BEFORE_START_TEXT));
    EXPECT_EQ(strip.EndMark(), -1);
    EXPECT_FALSE(strip.IsRangeMarked());
    EXPECT_FALSE(host.tools.count(trimmer::TM_DESIGN_CUT_OFF));

    At(5000);
    strip.OnDesignEndNode();
    EXPECT_TRUE(strip.IsRangeMarked());
    EXPECT_TRUE(host.tools[trimmer::TM_DESIGN_CUT_OFF]);

    // A second start that is not before the end mark is refused.
    At(5000);
    strip.OnDesignStartNode();
    EXPECT_THAT(journal, ElementsAre(std::string("hint ") + CTimelineCommands::START_AGAIN_TEXT));
    EXPECT_EQ(strip.StartMark(), 2200);

    At(5000);
    strip.OnDesignCutOff();
    EXPECT_THAT(journal, ElementsAre("event DesignCutOff", "strip: cut 2+3", "cuts changed", "pause if playing"));
    EXPECT_THAT(host.log, ElementsAre("Oper:<<Cut>>Start:<<2>>End:<<5>>"));
    EXPECT_FALSE(strip.IsRangeMarked());
    EXPECT_EQ(strip.StartMark(), -1);
    EXPECT_FALSE(host.tools[trimmer::TM_DESIGN_END_NODE]);
    EXPECT_FALSE(host.tools[trimmer::TM_DESIGN_CUT_OFF]);

    // Without marks neither an end nor a cut does anything.
    At(8000);
    strip.OnDesignEndNode();
    strip.OnDesignCutOff();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TimelineCommandsTest, StepsStayInsideTheRecording)
{
    struct Case
    {
        std::int64_t time;
        bool forward;
        std::int64_t expected; // -1: no step
    };
    player.length = 60000;
    const Case cases[] = {
        {999, false, -1},     {1000, false, 0},  {30500, false, 29500},
        {59000, true, 60000}, {59001, true, -1}, {0, true, 1000},
    };
    for (const Case& c : cases) {
        At(c.time);
        c.forward ? strip.OnNextSecond() : strip.OnPrevSecond();
        const std::string event = c.forward ? "event NextSecond" : "event PrevSecond";
        if (c.expected < 0) {
            EXPECT_TRUE(journal.empty()) << c.time;
            continue;
        }
        const std::string to = std::to_string(c.expected);
        EXPECT_THAT(journal,
                    ElementsAre(event, "player: seek " + to, "strip: position " + std::to_string(c.expected / 1000),
                                "position " + to, "pause if playing"))
            << c.time;
    }
}

TEST_F(TimelineCommandsTest, TheZoomLevelEnablesTheZoomButtons)
{
    const struct
    {
        int level;
        bool in;
        bool out;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        strip.EnableZoomButtons(c.level);
        EXPECT_EQ(host.tools[trimmer::TM_ZOOM_IN], c.in) << c.level;
        EXPECT_EQ(host.tools[trimmer::TM_ZOOM_OUT], c.out) << c.level;
    }
}

using SlideListCommandsTest = CommandsFixture;

TEST_F(SlideListCommandsTest, ThePlayTimeIsOnANodeWhenItRoundsToASlidesSecond)
{
    host.model.slides = {{"1", "一", "00:00:02"}, {"2", "二", "00:01:00"}};
    const struct
    {
        std::int64_t time;
        bool onNode;
    } cases[] = {{1499, false}, {1500, true}, {2499, true}, {2500, false}, {59500, true}, {60400, true}};
    for (const auto& c : cases) {
        player.time = c.time;
        EXPECT_EQ(nodes.IsOnNodeTime(), c.onNode) << c.time;
    }
    nodes.EnableNodeButtons(true);
    EXPECT_TRUE(host.tools[trimmer::TM_DELETE_NODE]);
    EXPECT_TRUE(host.tools[trimmer::TM_RENAME_NODE]);
    EXPECT_FALSE(host.tools[trimmer::TM_CREATE_NODE]);
    nodes.EnableNodeButtons(false);
    EXPECT_FALSE(host.tools[trimmer::TM_DELETE_NODE]);
    EXPECT_FALSE(host.tools[trimmer::TM_RENAME_NODE]);
    EXPECT_TRUE(host.tools[trimmer::TM_CREATE_NODE]);
}

TEST_F(SlideListCommandsTest, WithoutASelectedRowDeleteAndRenameOnlyDisableTheirButton)
{
    host.tools[trimmer::TM_DELETE_NODE] = true;
    host.tools[trimmer::TM_RENAME_NODE] = true;
    host.tools[trimmer::TM_CREATE_NODE] = false;
    At(0);
    slideList.selectedRow = -1;
    nodes.OnDeleteNode();
    EXPECT_FALSE(host.tools[trimmer::TM_DELETE_NODE]);
    EXPECT_TRUE(host.tools[trimmer::TM_RENAME_NODE]);
    nodes.OnRenameNode();
    EXPECT_FALSE(host.tools[trimmer::TM_RENAME_NODE]);
    EXPECT_FALSE(host.tools[trimmer::TM_CREATE_NODE]);
    EXPECT_TRUE(journal.empty());

    host.model.slides = {{"1", "一", "00:00:03"}};
    slideList.selectedRow = 0;
    At(3000);
    nodes.OnDeleteNode();
    EXPECT_THAT(journal, ElementsAre("event DeleteNode", "list: delete 0", "pause if playing", "refresh timeline"));
    // The play time is still on the slide (the fake list keeps the model): the node buttons say so.
    EXPECT_TRUE(host.tools[trimmer::TM_DELETE_NODE]);
    EXPECT_FALSE(host.tools[trimmer::TM_CREATE_NODE]);
}

} // namespace
