#include "trimmer/ui/TrimmerDlg.h"
#include "trimmer/ui/TrimmerMessages.h"
#include "trimmer/ui/tests/FakeParts.h"

#include "publishing/LogCollect.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace trimmer;

struct SFixtureSlide
{
    const char* time;
    const char* title;
};

std::string Presentation(const std::vector<SFixtureSlide>& slides)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                       "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data\\screen.mp4]]></screen>"
                       "<presentationtitle><![CDATA[第一讲 <A&B>]]></presentationtitle></properties><slides>";
    int id = 1;
    for (const SFixtureSlide& slide : slides) {
        text += "<slide id=\"" + std::to_string(id++) + "\"><title><![CDATA[" + slide.title + "]]></title><time>" +
                slide.time + "</time></slide>";
    }
    return text + "</slides></presentation>\n";
}

// Answers the editor's boxes in place of the user and notes what they asked.
class CBoxAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        asked.push_back(question.caption + "/" + question.text);
        if (whileAsked) {
            whileAsked();
        }
        return answer;
    }
    std::vector<std::string> asked;
    int answer = IDOK;
    std::function<void()> whileAsked;
};

class TrimmerDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_previousAnswerer = SetMessageBoxAnswerer(m_boxes);
        WriteChapter({{"00:00:00", "开始"}, {"00:00:05", "第二页"}});
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previousAnswerer);
        CGuiTest::TearDown();
    }

    void WriteChapter(const std::vector<SFixtureSlide>& slides)
    {
        m_tree.WriteFile("course/001/Flarebox/Data/tavroPresentation.xml", Presentation(slides));
    }
    std::string DataFolder() const { return m_tree.PathOf("course/001/Flarebox/Data") + "/"; }

    // Opens the editor on the chapter, runs body while it shows and closes it
    // unless body did; the modal result.
    INT_PTR Run(const std::function<void(CTrimmerDlg&)>& body)
    {
        STrimmerDlgOptions options;
        options.exeFolder = TAVRO_BIN_DIR;
        options.startWait = std::chrono::milliseconds(1);
        CTrimmerDlg dialog(m_events, m_fakes.Factory(), options);
        if (beforeStart) {
            beforeStart();
        }
        EXPECT_TRUE(dialog.LoadCourseData(DataFolder()));
        QTimer::singleShot(0, [&] {
            body(dialog);
            if (!dialog.IsLeaving()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
        return dialog.DoModal();
    }

    std::vector<std::string> EventNames()
    {
        for (LogEvent& event : m_events.TakeEvents()) {
            m_seen.push_back(std::move(event));
        }
        std::vector<std::string> names;
        for (const LogEvent& event : m_seen) {
            names.push_back(event.eventName);
        }
        return names;
    }
    bool Journaled(const std::string& entry) const
    {
        return std::find(m_fakes.journal.begin(), m_fakes.journal.end(), entry) != m_fakes.journal.end();
    }
    // The journal's entries from the given prefix on, in order.
    std::vector<std::string> JournalOf(const std::string& prefix) const
    {
        std::vector<std::string> entries;
        for (const std::string& entry : m_fakes.journal) {
            if (entry.rfind(prefix, 0) == 0) {
                entries.push_back(entry);
            }
        }
        return entries;
    }
    static bool Enabled(CTrimmerDlg& dialog, UINT command) { return dialog.ToolButton(command)->IsEnabled(); }

    // Marks start and end at the given seconds and cuts.
    void Cut(CTrimmerDlg& dialog, int startSecond, int endSecond)
    {
        m_fakes.player->time = startSecond * 1000;
        m_fakes.timeline->cursorSecond = startSecond;
        dialog.SendMessage(TM_DESIGN_START_NODE);
        m_fakes.player->time = endSecond * 1000;
        m_fakes.timeline->cursorSecond = endSecond;
        dialog.SendMessage(TM_DESIGN_END_NODE);
        dialog.SendMessage(TM_DESIGN_CUT_OFF);
    }

    CTempTree m_tree;
    SFakes m_fakes;
    CLogCollect m_events;
    std::vector<LogEvent> m_seen;
    std::shared_ptr<CBoxAnswerer> m_boxes = std::make_shared<CBoxAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previousAnswerer;
    std::function<void()> beforeStart;
};

TEST_F(TrimmerDlgTest, LoadsTheChapterAndStartsThePlayersPausedAtTheBeginning)
{
    Run([&](CTrimmerDlg& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), " 岚桥课件编辑器 ");
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Size(), CSize(930, 730));
        EXPECT_EQ(dialog.GetPresentationTitle(), "第一讲 <A&B>");
        EXPECT_EQ(dialog.GetChapterFolder(), m_tree.PathOf("course/001"));
        EXPECT_EQ(dialog.GetDataFolderText(), DataFolder());
        const std::string data = m_tree.PathOf("course/001/Flarebox/Data");
        EXPECT_EQ(dialog.GetVideoPath(), data + "/video.mp4");
        EXPECT_EQ(dialog.GetScreenPath(), data + "/screen.mp4");
        EXPECT_EQ(dialog.GetCutter().screenFile, "screen.mp4");
        EXPECT_EQ(dialog.GetCutter().totalLength, 60000);
        ASSERT_NE(dialog.GetDlgItem(CTrimmerDlg::LEFT_PANE_ID), nullptr);
        ASSERT_NE(dialog.GetDlgItem(CTrimmerDlg::RIGHT_PANE_ID), nullptr);

        const std::vector<std::string> startUp = {
            "player: instance",  "player: paths " + data + "/video.mp4 " + data + "/screen.mp4",
            "player: open",      "player: start",
            "player: pause",     "player: seek 0",
            "list: time 0",      "list: select by time",
            "strip: position 0", "strip: length 60",
        };
        std::vector<std::string> seen;
        for (const std::string& entry : m_fakes.journal) {
            if (std::find(startUp.begin(), startUp.end(), entry) != startUp.end()) {
                seen.push_back(entry);
            }
        }
        EXPECT_EQ(seen, startUp);
        EXPECT_EQ(dialog.GetPlayState(), ITrimmerOwner::PAUSED);
        EXPECT_EQ(dialog.CurrentTimeDisplay().text, "00:00:00");
        EXPECT_EQ(dialog.TotalTimeDisplay().text, "00:01:00");
        // A first slide at 00:00:00: delete and rename start enabled.
        EXPECT_FALSE(Enabled(dialog, TM_CREATE_NODE));
        EXPECT_TRUE(Enabled(dialog, TM_DELETE_NODE));
        EXPECT_TRUE(Enabled(dialog, TM_RENAME_NODE));
        for (UINT command : {TM_DESIGN_END_NODE, TM_DESIGN_CUT_OFF, TM_UNDO, TM_REDO}) {
            EXPECT_FALSE(Enabled(dialog, command)) << command;
        }
    });
}

TEST_F(TrimmerDlgTest, WithoutASlideAtTheStartOnlyCreateIsEnabledAndWithoutPlayersNothingStarts)
{
    WriteChapter({{"00:00:03", "开始"}});
    beforeStart = [&] { m_fakes.player->instanceStarts = false; };
    Run([&](CTrimmerDlg& dialog) {
        EXPECT_TRUE(Enabled(dialog, TM_CREATE_NODE));
        EXPECT_FALSE(Enabled(dialog, TM_DELETE_NODE));
        EXPECT_FALSE(Journaled("player: open")) << "no player library: no players";
        EXPECT_EQ(dialog.TotalTimeDisplay().text, "00:00:00");
    });
}

TEST_F(TrimmerDlgTest, EachCommandDrivesItsPartAndQueuesItsEventWithThePresentationTitle)
{
    struct Case
    {
        UINT command;
        std::int64_t time;
        int selectedRow;
        const char* event;
        const char* journal;
    };
    const Case cases[] = {
        {TM_CREATE_NODE, 2000, -1, "createNode", "list: create 2000"},
        {TM_DELETE_NODE, 0, 1, "DeleteNode", "list: delete 1"},
        {TM_RENAME_NODE, 0, 0, "RenameNode", "list: rename 0"},
        {TM_DESIGN_START_NODE, 3000, -1, "DesignStartNode", "strip: start mark 0"},
        {TM_PLAY_PAUSE, 0, -1, "PlayPauseClicked", "player: resume"},
        {TM_NEXT_SECOND, 2000, -1, "NextSecond", "player: seek 3000"},
        {TM_PREV_SECOND, 2000, -1, "PrevSecond", "player: seek 1000"},
        {TM_ZOOM_IN, 0, -1, "ZoomIn", "strip: zoom in"},
        {TM_ZOOM_OUT, 0, -1, "ZoomOut", "strip: zoom out"},
    };
    Run([&](CTrimmerDlg& dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.event);
            m_fakes.journal.clear();
            m_fakes.player->time = c.time;
            m_fakes.slideList->selectedRow = c.selectedRow;
            m_events.TakeEvents();
            dialog.SendMessage(c.command);
            EXPECT_TRUE(Journaled(c.journal));
            const std::vector<LogEvent> events = m_events.TakeEvents();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].eventName, c.event);
            EXPECT_EQ(events[0].eventDesc, "第一讲 <A&B>");
            EXPECT_EQ(events[0].beginTime.size(), 19u);
        }
        // Delete and rename without a selected row: the button goes off, nothing else.
        m_fakes.slideList->selectedRow = -1;
        m_fakes.journal.clear();
        dialog.SendMessage(TM_DELETE_NODE);
        dialog.SendMessage(TM_RENAME_NODE);
        EXPECT_FALSE(Enabled(dialog, TM_DELETE_NODE));
        EXPECT_FALSE(Enabled(dialog, TM_RENAME_NODE));
        EXPECT_TRUE(m_events.TakeEvents().empty());
        EXPECT_TRUE(JournalOf("list: ").empty());
    });
}

TEST_F(TrimmerDlgTest, MarksAndCutFollowTheirStateMachine)
{
    Run([&](CTrimmerDlg& dialog) {
        m_fakes.player->time = 2000;
        m_fakes.timeline->cursorSecond = 2;
        dialog.SendMessage(TM_DESIGN_START_NODE);
        EXPECT_EQ(dialog.StartMark(), 2000);
        EXPECT_TRUE(Enabled(dialog, TM_DESIGN_END_NODE));
        EXPECT_FALSE(Enabled(dialog, TM_DESIGN_CUT_OFF));

        // A second start without an end.
        dialog.SendMessage(TM_DESIGN_START_NODE);
        // An end at the start, and one inside the start's second.
        dialog.SendMessage(TM_DESIGN_END_NODE);
        m_fakes.player->time = 2600;
        dialog.SendMessage(TM_DESIGN_END_NODE);
        EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"提示/已编辑起点，请选择终点！",
                                                            "提示/终点必须在起点之后！", "提示/终点必须在起点之后！"}));
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"DesignStartNode", "DesignEndNode", "DesignEndNode"}))
            << "a refused start queues nothing, a refused end still its event";
        EXPECT_EQ(dialog.EndMark(), -1);
        EXPECT_FALSE(Enabled(dialog, TM_DESIGN_CUT_OFF));

        m_fakes.player->time = 5000;
        m_fakes.timeline->cursorSecond = 5;
        dialog.SendMessage(TM_DESIGN_END_NODE);
        EXPECT_EQ(dialog.EndMark(), 5000);
        EXPECT_TRUE(Enabled(dialog, TM_DESIGN_CUT_OFF));
        // With both marked, a start before the end is taken again.
        m_fakes.player->time = 3000;
        m_fakes.timeline->cursorSecond = 3;
        dialog.SendMessage(TM_DESIGN_START_NODE);
        EXPECT_EQ(dialog.StartMark(), 3000);

        dialog.SendMessage(TM_DESIGN_CUT_OFF);
        EXPECT_TRUE(Journaled("strip: cut 3+2"));
        EXPECT_EQ(m_fakes.slideList->cuts, (std::vector<CutRange>{{3, 2}}));
        EXPECT_EQ(dialog.StartMark(), -1);
        EXPECT_EQ(dialog.EndMark(), -1);
        EXPECT_FALSE(Enabled(dialog, TM_DESIGN_END_NODE));
        EXPECT_FALSE(Enabled(dialog, TM_DESIGN_CUT_OFF));
        EXPECT_TRUE(Enabled(dialog, TM_UNDO));
        ASSERT_EQ(dialog.Operations().Records().size(), 1u);
        EXPECT_EQ(dialog.Operations().Records()[0].text, "Oper:<<Cut>>Start:<<3>>End:<<5>>");

        // A cut without marks does nothing.
        m_events.TakeEvents();
        dialog.SendMessage(TM_DESIGN_CUT_OFF);
        dialog.SendMessage(TM_DESIGN_END_NODE);
        EXPECT_TRUE(m_events.TakeEvents().empty());
    });
}

TEST_F(TrimmerDlgTest, StepsAreWholeSecondsInsideTheRecording)
{
    struct Case
    {
        UINT command;
        std::int64_t time;
        std::int64_t expected; // -1: nothing happens
    };
    const Case cases[] = {
        {TM_PREV_SECOND, 500, -1},      {TM_PREV_SECOND, 1000, 0},   {TM_PREV_SECOND, 7300, 6300},
        {TM_NEXT_SECOND, 59000, 60000}, {TM_NEXT_SECOND, 59001, -1}, {TM_NEXT_SECOND, 0, 1000},
    };
    Run([&](CTrimmerDlg& dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.command) + " at " + std::to_string(c.time));
            m_fakes.journal.clear();
            m_events.TakeEvents();
            m_fakes.player->time = c.time;
            dialog.SendMessage(c.command);
            if (c.expected < 0) {
                EXPECT_TRUE(JournalOf("player: seek").empty());
                EXPECT_TRUE(m_events.TakeEvents().empty());
                continue;
            }
            EXPECT_EQ(JournalOf("player: seek"),
                      (std::vector<std::string>{"player: seek " + std::to_string(c.expected)}));
            EXPECT_TRUE(Journaled("strip: position " + std::to_string(c.expected / 1000)));
            EXPECT_TRUE(Journaled("list: time " + std::to_string(c.expected)));
            EXPECT_EQ(m_events.TakeEvents().size(), 1u);
        }
    });
}

TEST_F(TrimmerDlgTest, TheZoomLevelEnablesTheZoomButtons)
{
    struct Case
    {
        int level;
        bool zoomIn;
        bool zoomOut;
    };
    Run([&](CTrimmerDlg& dialog) {
        for (const Case c : {Case{1, false, true}, Case{2, true, false}, Case{3, true, true}, Case{0, false, false},
                             Case{4, false, false}}) {
            dialog.EnableZoomButtons(c.level);
            EXPECT_EQ(Enabled(dialog, TM_ZOOM_IN), c.zoomIn) << c.level;
            EXPECT_EQ(Enabled(dialog, TM_ZOOM_OUT), c.zoomOut) << c.level;
        }
    });
}

TEST_F(TrimmerDlgTest, UndoAndRedoWalkOneLogAcrossCutsAndNodes)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> steps; // 0: cut A (2 s to 4 s)
        std::vector<std::string> walked;
        std::vector<std::string> records;
        bool undo;
        bool redo;
    };
    const Case cases[] = {
        {"cut A, add B, undo, undo, redo, redo",
         {0, TM_CREATE_NODE, TM_UNDO, TM_UNDO, TM_REDO, TM_REDO},
         {"list: undo 新节点", "strip: undo cut", "strip: redo cut", "list: redo 新节点"},
         {"Oper:<<Cut>>Start:<<2>>End:<<4>>", "Oper:<<Add>>Item:<<0>>Time:<<4000>>Connent:<<$$新节点$$>>ID:<<0>>"},
         true,
         false},
        {"cut A, undo, add B: only B stays",
         {0, TM_UNDO, TM_CREATE_NODE},
         {"strip: undo cut"},
         {"Oper:<<Add>>Item:<<0>>Time:<<4000>>Connent:<<$$新节点$$>>ID:<<0>>"},
         true,
         false},
        {"every record undone",
         {0, TM_CREATE_NODE, TM_UNDO, TM_UNDO, TM_UNDO},
         {"list: undo 新节点", "strip: undo cut"},
         {"Oper:<<Cut>>Start:<<2>>End:<<4>>", "Oper:<<Add>>Item:<<0>>Time:<<4000>>Connent:<<$$新节点$$>>ID:<<0>>"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fakes.journal.clear();
        Run([&](CTrimmerDlg& dialog) {
            for (UINT step : c.steps) {
                if (step == 0) {
                    Cut(dialog, 2, 4);
                } else {
                    dialog.SendMessage(step);
                }
            }
            std::vector<std::string> walked;
            for (const std::string& entry : m_fakes.journal) {
                if (entry.find(" undo ") != std::string::npos || entry.find(" redo ") != std::string::npos ||
                    entry == "strip: undo cut" || entry == "strip: redo cut") {
                    walked.push_back(entry);
                }
            }
            EXPECT_EQ(walked, c.walked);
            std::vector<std::string> records;
            for (const COperationRecord& record : dialog.Operations().Records()) {
                records.push_back(record.text);
            }
            EXPECT_EQ(records, c.records);
            EXPECT_EQ(Enabled(dialog, TM_UNDO), c.undo);
            EXPECT_EQ(Enabled(dialog, TM_REDO), c.redo);
            EXPECT_EQ(dialog.HasUnsavedEdits(), c.undo);
            // The slide list always has the strip's cuts.
            EXPECT_EQ(m_fakes.slideList->cuts, m_fakes.timeline->cuts);
        });
    }
}

TEST_F(TrimmerDlgTest, APendingRenameIsCommittedBeforeAnUndo)
{
    Run([&](CTrimmerDlg& dialog) {
        m_fakes.slideList->selectedRow = 0;
        dialog.SendMessage(TM_RENAME_NODE);
        EXPECT_TRUE(dialog.Operations().Records().empty()) << "the rename is still being typed";
        dialog.SendMessage(TM_UNDO);
        EXPECT_EQ(JournalOf("list: re"), (std::vector<std::string>{"list: rename 0", "list: rename committed"}));
        EXPECT_TRUE(Journaled("list: undo 旧")) << "the committed rename is what the undo takes back";
        EXPECT_FALSE(dialog.HasUnsavedEdits());
    });
}

TEST_F(TrimmerDlgTest, ClosingAsksOnlyWithUnsavedEditsAndCancelKeepsEverything)
{
    // Nothing edited, or every edit undone: no question.
    for (bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "every edit undone" : "nothing edited");
        m_boxes->asked.clear();
        m_fakes.journal.clear();
        m_seen.clear();
        EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                      if (undone) {
                          Cut(dialog, 1, 3);
                          dialog.SendMessage(TM_UNDO);
                      }
                      dialog.SendMessage(TM_EXIT_CONFIRM);
                      EXPECT_TRUE(dialog.IsLeaving());
                  }),
                  IDOK);
        EXPECT_TRUE(m_boxes->asked.empty());
        EXPECT_EQ(EventNames().back(), "AppClose");
        EXPECT_EQ(m_seen.back().eventDesc, "第一讲 <A&B>");
        EXPECT_EQ(JournalOf("player: release"),
                  (std::vector<std::string>{"player: release", "player: release instance"}));
    }

    // With an edit: the question; "取消" keeps the editor and the edit, for
    // the title-bar close and for WM_CLOSE alike; OK closes.
    m_boxes->asked.clear();
    m_seen.clear();
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  Cut(dialog, 1, 3);
                  m_boxes->answer = IDCANCEL;
                  dialog.SendMessage(TM_EXIT_CONFIRM);
                  dialog.SendMessage(WM_CLOSE);
                  EXPECT_FALSE(dialog.IsLeaving());
                  EXPECT_TRUE(dialog.HasUnsavedEdits());
                  EXPECT_EQ(m_fakes.timeline->cuts.size(), 1u);
                  m_boxes->answer = IDOK;
                  dialog.SendMessage(WM_CLOSE);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_EQ(m_boxes->asked, std::vector<std::string>(3, "退出提示/有课程尚未保存，确认退出?"));
    // WM_CLOSE queues "AppClose" with "null" each time, before its question.
    EventNames();
    std::vector<std::string> closes;
    for (const LogEvent& event : m_seen) {
        if (event.eventName == "AppClose") {
            closes.push_back(event.eventDesc);
        }
    }
    EXPECT_EQ(closes, (std::vector<std::string>{"null", "null"}));
}

TEST_F(TrimmerDlgTest, SaveWithoutEditsClosesAndRestoreWithoutBackupSaysSo)
{
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  dialog.SendMessage(TM_RESTORE_BACKUP);
                  EXPECT_FALSE(dialog.IsLeaving());
                  EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"还原提示/您现在的课程版本已是最新，无需还原"}));
                  dialog.SendMessage(TM_SAVE);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"AppClose"}));
    EXPECT_EQ(m_seen.back().eventDesc, "第一讲 <A&B>");
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("course/001_backup")));
}

TEST_F(TrimmerDlgTest, LecternsCloseRequestClosesTheEditor)
{
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  dialog.SendMessage(WM_TRIMMER_CLOSE);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_EQ(EventNames().back(), "AppClose");
    EXPECT_EQ(m_seen.back().eventDesc, "null");
    EXPECT_TRUE(m_boxes->asked.empty());
}

TEST_F(TrimmerDlgTest, TheTimerRestartsAPlayedRecordingAtItsEndButNeverOneThatEndedAtOnce)
{
    struct Case
    {
        const char* name;
        std::int64_t length;
        int starts;
    };
    for (const Case c : {Case{"played to its end", 60000, 3}, Case{"ended at once", 0, 1}}) {
        SCOPED_TRACE(c.name);
        beforeStart = [&] { m_fakes.player->length = c.length; };
        Run([&](CTrimmerDlg& dialog) {
            // Ended at each of two ticks: each restarts a recording that
            // played; one that never did is left alone.
            m_fakes.player->state = IDualPlayer::STATE_ENDED;
            dialog.SendMessage(WM_TIMER, CTrimmerDlg::PLAY_TIMER);
            dialog.SendMessage(WM_TIMER, CTrimmerDlg::PLAY_TIMER);
            EXPECT_EQ(m_fakes.player->starts, c.starts);
            EXPECT_EQ(dialog.IsScreenUnplayable(), c.length == 0);
            EXPECT_EQ(dialog.GetPlayState(), ITrimmerOwner::PAUSED);
        });
    }

    // Playing: the clock moves the list, the display and the strip.
    beforeStart = {};
    Run([&](CTrimmerDlg& dialog) {
        m_fakes.player->state = IDualPlayer::STATE_PLAYING;
        m_fakes.player->time = 5400;
        m_fakes.journal.clear();
        dialog.SendMessage(WM_TIMER, CTrimmerDlg::PLAY_TIMER);
        EXPECT_TRUE(Journaled("list: time 5400"));
        EXPECT_TRUE(Journaled("strip: position 5"));
        EXPECT_EQ(dialog.CurrentTimeDisplay().text, "00:00:05");
        EXPECT_TRUE(Enabled(dialog, TM_DELETE_NODE)) << "5.4 s rounds to the slide at 00:00:05";
    });
}

TEST_F(TrimmerDlgTest, ACommandPostedByAnotherProgramRunsLikeItsButtonButNeverIntoABox)
{
    Run([&](CTrimmerDlg& dialog) {
        m_fakes.player->time = 2000;
        ASSERT_EQ(CRemoteWindow(CTrimmerDlg::CAPTION).PostMessage(TM_NEXT_SECOND, 0, 0), EIpcResult::Ok);
        ASSERT_TRUE(PumpUntil([&] { return Journaled("player: seek 3000"); }));
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"NextSecond"}));

        // While a box asks, a posted command is dropped.
        m_fakes.player->time = 2000;
        m_fakes.timeline->cursorSecond = 2;
        dialog.SendMessage(TM_DESIGN_START_NODE);
        m_boxes->whileAsked = [&] {
            CRemoteWindow(CTrimmerDlg::CAPTION).PostMessage(TM_PREV_SECOND, 0, 0);
            PumpFor(300);
        };
        dialog.SendMessage(TM_DESIGN_START_NODE);
        m_boxes->whileAsked = {};
        PumpFor(100);
        EXPECT_FALSE(Journaled("player: seek 1000"));
    });
}

TEST_F(TrimmerDlgTest, TheWindowIsDrawnInTheEditorsLook)
{
    Run([&](CTrimmerDlg& dialog) {
        PumpFor(50);
        dialog.UpdateWindow();
        const QImage window = dialog.RenderWindow();
        ASSERT_EQ(window.size(), QSize(930, 730));
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            window.save(QString::fromUtf8(folder) + "/trimmer-window.png");
        }
        const STrimmerLayout& g = dialog.Layout();
        EXPECT_EQ(QColor(window.pixel(5, 5)), QColor(0x38, 0x40, 0x46)) << "title bar";
        EXPECT_EQ(QColor(window.pixel(g.rightPane.left + 5, g.rightPane.top + 5)), QColor(0x24, 0x25, 0x27))
            << "screen pane";
        EXPECT_EQ(QColor(window.pixel(g.leftBar.left + 3, g.leftBar.top + 3)), QColor(0x28, 0x2f, 0x35))
            << "camera control bar";
        EXPECT_EQ(QColor(window.pixel(g.L + 5, 95)), QColor(240, 240, 240)) << "window background";
        EXPECT_EQ(QColor(window.pixel(g.saveButton.left + 5, g.saveButton.top + 20)), QColor(0x51, 0xAC, 0xBE))
            << "save button";
        EXPECT_EQ(g.saveButton, CRect(480, 680, 720, 720));
        EXPECT_EQ(g.rightPane, CRect(320, 103, 880, 453));
    });
}

TEST(TrimmerLayoutTest, TheScreenPaneKeepsEightToFive)
{
    EXPECT_EQ(FitToAspect8x5(1600, 1000), CSize(1600, 1000));
    EXPECT_EQ(FitToAspect8x5(1580, 700), CSize(1120, 700));
    const STrimmerLayout maximised = STrimmerLayout::Maximised(1920, 1080);
    EXPECT_EQ(CSize(maximised.PW, maximised.PH), CSize(1120, 700));
    EXPECT_EQ(maximised.L, 340);
}

} // namespace
