// The slide list on the offscreen platform: rows, the rename edit driven by
// keys, the records it keeps in the model and in the owner's operation log,
// undo and redo, following the play time, and what it paints.
#include "trimmer/ui/ContenDlg.h"
#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/OperationLog.h"

#include "trimmer/model/XML.h"

#include "framework/window/Menu.h"
#include "framework/window/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using trimmer::CContenDlg;
using trimmer::CListControlEx;
using trimmer::COperationRecord;
using trimmer::SNodeOperation;
using trimmer::SSlideRow;

// The main window as the list sees it: a play state, the calls it gets and
// the one operation log, undone and redone as the main window does (a
// pending rename is committed before every command).
class CFakeOwner final : public trimmer::ITrimmerOwner
{
public:
    int GetPlayState() const override { return playState; }
    void PausePlayback() override
    {
        ++pauses;
        playState = PAUSED;
    }
    void ResumePlayback() override { playState = PLAYING; }
    void SeekPlayers(std::int64_t) override {}
    void OnNodeSelected(std::int64_t seconds) override { selectedSeconds.push_back(seconds); }
    bool IsOnNodeTime() override { return onNodeTime; }
    void EnableNodeButtons(bool onNode) override { nodeButtons.push_back(onNode); }
    void EnableZoomButtons(int) override {}
    void RefreshTimeline() override { ++timelineRefreshes; }
    void PushOperation(const COperationRecord& record) override { log.Push(record); }
    void OnRenameNode() override { ++renameCommands; }
    void OnDeleteNode() override { ++deleteCommands; }
    XML& GetPresentationModel() override { return model; }

    void Undo(CContenDlg& list)
    {
        list.CloseRenameEdit();
        if (const COperationRecord* record = log.Undo()) {
            list.UndoOperation(COperationRecord(*record));
        }
    }
    void Redo(CContenDlg& list)
    {
        list.CloseRenameEdit();
        if (const COperationRecord* record = log.Redo()) {
            list.RedoOperation(COperationRecord(*record));
        }
    }

    XML model;
    trimmer::COperationLog log;
    int playState = PAUSED;
    int pauses = 0;
    bool onNodeTime = false;
    int timelineRefreshes = 0;
    int renameCommands = 0;
    int deleteCommands = 0;
    std::vector<std::int64_t> selectedSeconds;
    std::vector<bool> nodeButtons;
};

class SlideListTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, "slides", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 500), nullptr, 0));
    }
    void TearDown() override
    {
        m_list.reset();
        m_host.DestroyWindow();
        CGuiTest::TearDown();
    }

    // The list of the normal layout (270 x 396: nine whole rows) over the given slides.
    CListControlEx& Open(const std::vector<SlideRecord>& slides)
    {
        m_owner.model.slides = slides;
        m_list = std::make_unique<CContenDlg>(m_owner, std::string(TAVRO_BIN_DIR));
        EXPECT_TRUE(m_list->Create(&m_host));
        m_list->MoveWindow(CRect(0, 0, 270, 396));
        return m_list->List();
    }

    CListControlEx& List() { return m_list->List(); }
    QLineEdit* LineEdit() { return qobject_cast<QLineEdit*>(List().RenameEdit().GetWidget()->focusProxy()); }

    // Types the title into the open rename edit (replacing its text) and presses Enter.
    void TypeAndEnter(const std::string& title)
    {
        ASSERT_TRUE(List().IsRenameEditShown());
        QLineEdit* line = LineEdit();
        ASSERT_NE(line, nullptr);
        const bool typable = std::all_of(title.begin(), title.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x20 && byte < 0x80;
        });
        if (typable) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, QString::fromStdString(title));
        } else {
            // Control characters (Tab moves the focus) and what the test's keyboard
            // cannot type go in as text.
            List().RenameEdit().SetWindowText(title);
        }
        QTest::keyClick(line, Qt::Key_Return);
        PumpFor(30);
    }

    const COperationRecord& LastRecord() const { return m_owner.log.Records().back(); }
    bool HasRecord(const SlideRecord& wanted) const
    {
        for (const SlideRecord& record : m_owner.model.slides) {
            if (record.id == wanted.id && record.title == wanted.title && record.time == wanted.time) {
                return true;
            }
        }
        return false;
    }
    QRgb Pixel(int x, int y)
    {
        PumpFor(20);
        return List().RenderWindow().pixel(x, y);
    }

    CWnd m_host;
    CFakeOwner m_owner;
    std::unique_ptr<CContenDlg> m_list;
};

const std::vector<SlideRecord> SLIDES = {
    {"1", "开始", "00:00:00"}, {"2", "第二页", "00:00:10"}, {"5", "A", "00:02:00"}, {"3", "第三页", "00:00:30"}};

TEST_F(SlideListTest, RowsAreTheModelsSlidesInTimeOrder)
{
    CListControlEx& list = Open(SLIDES);
    const std::vector<SSlideRow> rows = {
        {"00:00:00", "开始", "1"}, {"00:00:10", "第二页", "2"}, {"00:00:30", "第三页", "3"}, {"00:02:00", "A", "5"}};
    EXPECT_EQ(list.Rows(), rows);
    EXPECT_EQ(list.GetItemHeight(0), 40);
    EXPECT_EQ(list.LabelRect(2, 0), CRect(0, 80, 90, 120));
    EXPECT_EQ(list.LabelRect(2, 1), CRect(90, 80, 390, 120));
    EXPECT_EQ(list.LabelRect(2, 2), CRect(390, 80, 390, 120));
}

TEST_F(SlideListTest, ACreatedNodeIsAddedAtItsCommitAndRenamedWithItsIdMarkedOnce)
{
    CListControlEx& list = Open(SLIDES);
    m_owner.playState = trimmer::ITrimmerOwner::PLAYING;
    list.CreateNode(65400);
    EXPECT_EQ(m_owner.pauses, 1);
    EXPECT_EQ(list.Row(3), (SSlideRow{"00:01:05", "未命名", "0"}));
    EXPECT_TRUE(list.IsRenameEditShown());
    EXPECT_EQ(list.EditRow(), 3);
    EXPECT_EQ(LineEdit()->text().toStdString(), "未命名");
    EXPECT_TRUE(m_owner.log.Records().empty()) << "nothing is recorded before the commit";

    TypeAndEnter("T");
    ASSERT_EQ(m_owner.log.Records().size(), 1u);
    EXPECT_EQ(LastRecord().text, "Oper:<<Add>>Item:<<3>>Time:<<00:01:05>>Connent:<<$$T$$>>ID:<<0>>");
    EXPECT_TRUE(HasRecord({"0", "T", "00:01:05"}));
    EXPECT_EQ(list.Row(3).title, "T");
    EXPECT_FALSE(list.IsRenameEditShown());
    EXPECT_EQ(m_owner.nodeButtons.back(), true);
    // The edit's focus loss after Enter commits nothing more.
    PumpFor(50);
    EXPECT_EQ(m_owner.log.Records().size(), 1u);

    // Renamed: the record's id is marked "00", and stays so.
    const struct
    {
        const char* title;
        const char* from;
    } renames[] = {{"U", "T"}, {"V", "U"}};
    for (const auto& rename : renames) {
        list.RenameNode(3);
        TypeAndEnter(rename.title);
        EXPECT_EQ(LastRecord().text, std::string("Oper:<<Modify>>Item:<<3>>Time:<<00:01:05>>From:<<$$") + rename.from +
                                         "$$>>To:<<$$" + rename.title + "$$>>ID:<<0>>");
        EXPECT_TRUE(HasRecord({"00", rename.title, "00:01:05"})) << rename.title;
        EXPECT_EQ(m_owner.model.slides.size(), SLIDES.size() + 1);
    }
}

TEST_F(SlideListTest, ARenamedSlideKeepsItsRenameThroughTheUndoOfItsDeletion)
{
    CListControlEx& list = Open(SLIDES);
    list.RenameNode(3);
    TypeAndEnter("B");
    EXPECT_EQ(LastRecord().text, "Oper:<<Modify>>Item:<<3>>Time:<<00:02:00>>From:<<$$A$$>>To:<<$$B$$>>ID:<<5>>");
    EXPECT_TRUE(HasRecord({"05", "B", "00:02:00"}));
    EXPECT_FALSE(HasRecord({"5", "A", "00:02:00"}));

    m_owner.onNodeTime = false;
    list.SetCurSel(3);
    list.DeleteNode(3);
    EXPECT_EQ(LastRecord().text, "Oper:<<Delete>>Item:<<3>>Time:<<00:02:00>>Connent:<<$$B$$>>ID:<<5>>");
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(m_owner.model.slides.size(), 3u);

    m_owner.Undo(*m_list);
    EXPECT_EQ(list.Row(3), (SSlideRow{"00:02:00", "B", "5"}));
    EXPECT_TRUE(HasRecord({"05", "B", "00:02:00"})) << "the record comes back with its renamed id";
    // The restored row still owns its record: renaming it again renames that record.
    m_owner.Redo(*m_list);
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_FALSE(HasRecord({"05", "B", "00:02:00"}));
    m_owner.Undo(*m_list);
    m_owner.Undo(*m_list); // the rename
    EXPECT_EQ(list.Row(3).title, "A");
    EXPECT_TRUE(HasRecord({"05", "A", "00:02:00"}));
    EXPECT_EQ(m_owner.model.slides.size(), 4u);
}

TEST_F(SlideListTest, UndoAndRedoOfAddAndDeleteFindRowsByTimeAndId)
{
    CListControlEx& list = Open(SLIDES);
    list.CreateNode(65000);
    TypeAndEnter("加");
    list.DeleteNode(1); // 00:00:10
    ASSERT_EQ(m_owner.log.Records().size(), 2u);

    struct Step
    {
        const char* name;
        bool undo;
        std::vector<std::string> times;
    };
    const Step steps[] = {
        {"undo the delete", true, {"00:00:00", "00:00:10", "00:00:30", "00:01:05", "00:02:00"}},
        {"undo the add", true, {"00:00:00", "00:00:10", "00:00:30", "00:02:00"}},
        {"redo the add", false, {"00:00:00", "00:00:10", "00:00:30", "00:01:05", "00:02:00"}},
        {"redo the delete", false, {"00:00:00", "00:00:30", "00:01:05", "00:02:00"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.undo ? m_owner.Undo(*m_list) : m_owner.Redo(*m_list);
        std::vector<std::string> times;
        for (const SSlideRow& row : list.Rows()) {
            times.push_back(row.time);
        }
        EXPECT_EQ(times, step.times);
        EXPECT_EQ(m_owner.model.slides.size(), step.times.size());
    }
    EXPECT_EQ(m_owner.log.Records().size(), 2u) << "undo and redo record nothing";
    EXPECT_TRUE(HasRecord({"0", "加", "00:01:05"}));
}

TEST_F(SlideListTest, MendedCommitsKeepEveryNodeAndItsTitle)
{
    // A chapter without slides: the node is still added to the model.
    CListControlEx& list = Open({});
    list.CreateNode(3000);
    TypeAndEnter("首页");
    EXPECT_TRUE(HasRecord({"0", "首页", "00:00:03"}));
    ASSERT_EQ(m_owner.log.Records().size(), 1u);

    struct Case
    {
        const char* name;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {"an empty title keeps the old one", "", "首页"},
        {"control characters are removed", "a\tb", "ab"},
        {"markers stay in the title", "x<<$$y$$>>ID:<<z", "x<<$$y$$>>ID:<<z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = list.Row(0).title;
        list.RenameNode(0);
        TypeAndEnter(c.typed);
        EXPECT_EQ(list.Row(0).title, c.kept);
        EXPECT_TRUE(HasRecord({"00", c.kept, "00:00:03"}));
        EXPECT_EQ(m_owner.model.slides.size(), 1u) << "the record is never dropped";
        // Undo and redo take the titles from the operation, not from its text.
        m_owner.Undo(*m_list);
        EXPECT_EQ(list.Row(0).title, before);
        m_owner.Redo(*m_list);
        EXPECT_EQ(list.Row(0).title, c.kept);
    }
    // A new node committed empty keeps "未命名".
    list.CreateNode(1000);
    TypeAndEnter("");
    EXPECT_TRUE(HasRecord({"0", "未命名", "00:00:01"}));
}

TEST_F(SlideListTest, ANodeCreatedAndUndoneBeforeItsCommitIsCommittedThenUndone)
{
    CListControlEx& list = Open(SLIDES);
    list.CreateNode(65000);
    TypeAndEnter("早");
    // A second node is open, uncommitted, before the first one's row.
    list.CreateNode(20000);
    ASSERT_TRUE(list.IsRenameEditShown());
    EXPECT_EQ(list.EditRow(), 2);

    // The earlier add is undone directly: its own row goes, not the one now at its old index.
    list.UndoOperation(m_owner.log.Records()[0]);
    EXPECT_FALSE(HasRecord({"0", "早", "00:01:05"}));
    EXPECT_EQ(list.GetRowCount(), 5);
    EXPECT_EQ(list.Row(2), (SSlideRow{"00:00:20", "未命名", "0"}));
    EXPECT_EQ(list.Row(4).time, "00:02:00");
    list.RedoOperation(m_owner.log.Records()[0]);

    // The undo command first commits the open node, then undoes that add.
    m_owner.Undo(*m_list);
    EXPECT_FALSE(list.IsRenameEditShown());
    EXPECT_EQ(m_owner.log.Records().size(), 2u);
    EXPECT_FALSE(HasRecord({"0", "未命名", "00:00:20"}));
    EXPECT_EQ(list.GetRowCount(), 5);
    m_owner.Redo(*m_list);
    EXPECT_TRUE(HasRecord({"0", "未命名", "00:00:20"}));
    EXPECT_EQ(list.Row(2).time, "00:00:20");
}

TEST_F(SlideListTest, ThePlayTimeSelectsTheRowWithinHalfASecond)
{
    CListControlEx& list = Open(SLIDES);
    const struct
    {
        std::int64_t milliseconds;
        int row;
    } cases[] = {{10400, 1}, {10600, -1}, {9600, 1}, {9400, -1}, {0, 0}, {120499, 3}};
    for (const auto& c : cases) {
        list.UpdateCurrentTime(c.milliseconds);
        EXPECT_EQ(list.GetSelectedRow(), c.row) << c.milliseconds;
        EXPECT_EQ(m_owner.nodeButtons.back(), c.row >= 0) << c.milliseconds;
    }
}

TEST_F(SlideListTest, AClickedRowMovesThePlayersToItsSecond)
{
    CListControlEx& list = Open(SLIDES);
    MousePress(list, ScreenPoint(list, 120, 2 * 40 + 20));
    MouseRelease(list, ScreenPoint(list, 120, 2 * 40 + 20));
    EXPECT_EQ(list.GetSelectedRow(), 2);
    EXPECT_EQ(m_owner.selectedSeconds, std::vector<std::int64_t>{30});
}

TEST_F(SlideListTest, RowsInsideACutAreYellowUnlessSelected)
{
    CListControlEx& list = Open(SLIDES);
    list.SetCuts({CutRange{5, 5}}); // ends on 00:00:10
    const int x = 250;
    const auto rowY = [](int row) { return row * 40 + 3; };
    EXPECT_EQ(Pixel(x, rowY(1)), qRgb(255, 255, 0));
    EXPECT_EQ(Pixel(x, rowY(2)), qRgb(255, 255, 255));
    list.SetCurSel(1);
    EXPECT_EQ(Pixel(x, rowY(1)), qRgb(81, 172, 190));
    list.SetCuts({});
    list.SetCurSel(-1);
    EXPECT_EQ(Pixel(x, rowY(1)), qRgb(255, 255, 255));
}

TEST_F(SlideListTest, TheRightClickMenuOpensOnlyOnTheSelectedRowsBand)
{
    CListControlEx& list = Open(SLIDES);
    list.SetCurSel(1);
    struct Case
    {
        int y;
        bool menu;
    };
    for (const Case c : {Case{60, true}, Case{95, false}, Case{20, false}}) {
        bool shown = false;
        QTimer::singleShot(100, [&] {
            shown = CMenu::TrackingWindow() != nullptr;
            CMenu::EndTracking();
        });
        MousePress(list, ScreenPoint(list, 100, c.y), Qt::RightButton);
        PumpFor(150);
        EXPECT_EQ(shown, c.menu) << c.y;
    }
}

TEST_F(SlideListTest, TheOwnScrollBarIsThereOnlyWhileTheRowsDoNotFit)
{
    std::vector<SlideRecord> nine;
    for (int i = 0; i < 9; ++i) {
        nine.push_back({std::to_string(i + 1), "页", "00:00:0" + std::to_string(i)});
    }
    CListControlEx& list = Open(nine);
    EXPECT_FALSE(list.HasScrollBar());
    EXPECT_EQ(Pixel(266, 20), qRgb(255, 255, 255));
    // Pressing where the bar would be selects a row and starts no drag.
    MousePress(list, ScreenPoint(list, 266, 20));
    MouseRelease(list, ScreenPoint(list, 266, 20));
    EXPECT_EQ(list.GetTopIndex(), 0);

    list.CreateNode(60000);
    TypeAndEnter("十");
    ASSERT_TRUE(list.HasScrollBar());
    list.SetTopIndex(0);
    EXPECT_EQ(Pixel(262, 395), qRgb(245, 245, 245)) << "the track";
    const CRect thumb = list.ThumbRect();
    ASSERT_FALSE(thumb.IsRectEmpty());
    // Dragging the thumb to the bottom shows the last row.
    const QPoint grab = ScreenPoint(list, thumb.CenterPoint().x, thumb.CenterPoint().y);
    MousePress(list, grab);
    MouseMove(list, grab + QPoint(0, 300), Qt::LeftButton);
    MouseRelease(list, grab + QPoint(0, 300));
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_GT(list.ThumbRect().top, thumb.top);
}

} // namespace
