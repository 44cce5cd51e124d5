#include "lectern/app/PublishController.h"
#include "lectern/app/BaseListCtrl.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/MulChapterListCtrl.h"
#include "lectern/app/tests/CourseListTestSupport.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "publishing/IMessagePoster.h"
#include "publishing/IUploadTask.h"
#include "publishing/LogCollect.h"
#include "publishing/TavroYunApi.h"
#include "publishing/UploadProgress.h"
#include "publishing/UploadTask.h"
#include "skin/ListItemData.h"

#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr const char* FAILURE_BOX = "发布课程|上传遇到问题，发布课程失败";

struct STaskLog;

// An upload task the test ends by hand: it posts its messages through the
// list's own poster, as a real task does from its worker.
class CFakeTask final : public IUploadTask
{
public:
    CFakeTask(STaskLog& log, std::string path, IMessagePoster* owner);
    ~CFakeTask() override;

    int start() override
    {
        m_started = m_startResult == 1;
        if (m_started)
            m_state = TS_RUNNING;
        return m_startResult;
    }
    int stop() override
    {
        m_stopped = true;
        if (m_state == TS_RUNNING)
            m_state = TS_STOP_REQUESTED;
        return 1;
    }
    int State() const override { return m_state; }
    const std::string& ShareUrl() const override { return m_url; }
    const std::string& Error() const override { return m_error; }
    const std::string& LocalPath() const override { return m_path; }

    void Progress(double fraction)
    {
        auto progress = std::make_unique<UploadProgress>(UploadProgress{m_path, fraction});
        if (m_owner->Post(WM_UPLOAD_PROGRESS, reinterpret_cast<WPARAM>(progress.get()), 0))
            progress.release();
    }
    // Ends the run as the worker does: state, texts, then the message.
    void Complete(int state, std::string url = "", std::string error = "")
    {
        m_state = state;
        m_url = std::move(url);
        m_error = std::move(error);
        m_owner->Post(WM_UPLOAD_COMPLETE, reinterpret_cast<WPARAM>(static_cast<IUploadTask*>(this)), 0);
    }

    int m_startResult = 1;
    bool m_started = false;
    bool m_stopped = false;

private:
    STaskLog& m_log;
    std::string m_path;
    IMessagePoster* m_owner;
    int m_state = TS_CREATED;
    std::string m_url;
    std::string m_error;
};

// Every task the lists made, in order, and how many still live.
struct STaskLog
{
    std::vector<CFakeTask*> made; // only those still alive are non-null
    std::vector<std::string> paths;
    int alive = 0;
    int nextStartResult = 1;
    // The folders whose tasks do not start.
    std::set<std::string> refused;

    CPublishController::TaskFactory Factory()
    {
        return
            [this](std::shared_ptr<CTavroYunApi>, const std::string& path, const std::string&, IMessagePoster* owner) {
                auto task = std::make_unique<CFakeTask>(*this, path, owner);
                task->m_startResult = refused.count(path) != 0 ? 0 : nextStartResult;
                made.push_back(task.get());
                paths.push_back(path);
                return task;
            };
    }
    CFakeTask& Last() { return *made.back(); }
};

CFakeTask::CFakeTask(STaskLog& log, std::string path, IMessagePoster* owner)
    : m_log(log), m_path(std::move(path)), m_owner(owner)
{
    ++m_log.alive;
}

CFakeTask::~CFakeTask()
{
    --m_log.alive;
    for (CFakeTask*& task : m_log.made) {
        if (task == this)
            task = nullptr;
    }
}

// The main window with a logged-in client, a scripted login and a share
// dialog that only records the course it was opened for.
class CPublishTestDlg final : public CCourseTestDlg
{
public:
    int OpenLogin() override
    {
        ++m_logins;
        if (m_loginAnswer == 0) {
            m_pYunApi = LoggedInClient();
            m_bLogin = 1;
        }
        return m_loginAnswer;
    }
    void ShowShare(CourseInfo& course) override
    {
        if (course.PublishURL.empty())
            CLecternDlg::ShowShare(course); // the box, through the answerer
        else
            m_shared.push_back(course.Name + " " + course.PublishURL);
    }
    static std::shared_ptr<CTavroYunApi> LoggedInClient()
    {
        auto api = std::make_shared<CTavroYunApi>("http://127.0.0.1:9", "site", "teacher", "digest");
        api->SetToken("token");
        return api;
    }

    int m_loginAnswer = 0;
    int m_logins = 0;
    std::vector<std::string> m_shared;
};

class PublishControllerTest : public CCourseListFixture
{
protected:
    void SetUp() override
    {
        CCourseListFixture::SetUp();
        g_Style = 0;
        g_state = RS_IDLE;
        g_TeacherName = "张老师";
        g_SavePath = m_tree.PathOf("save/");
    }
    void TearDown() override
    {
        m_dialog.reset();
        g_TeacherName.clear();
        g_state = RS_IDLE;
        CCourseListFixture::TearDown();
    }

    // A course folder with one chapter; single-chapter unless multi.
    CourseInfo& AddCourse(const std::string& name, bool multi = false, int chapters = 1)
    {
        const std::string relative = std::string(multi ? "save/多章节/" : "save/单章节/") + name;
        m_tree.WriteFile(relative + "/index.htm", "<html/>");
        m_tree.MakeFolder(relative + "/navigate");
        auto course = std::make_unique<CourseInfo>();
        course->Name = name;
        course->Path = m_tree.PathOf(relative);
        for (int i = 1; i <= chapters; ++i) {
            auto chapter = std::make_unique<ChapterInfo>();
            chapter->Name = name + " " + std::to_string(i);
            chapter->Path = course->Path + "/00" + std::to_string(i);
            m_tree.MakeFolder(relative + "/00" + std::to_string(i));
            course->Chapters.push_back(std::move(chapter));
        }
        CourseList& library = multi ? g_MultiCourseList : g_SingCourseList;
        library.push_back(std::move(course));
        return *library.back();
    }

    CPublishTestDlg& Dlg() { return *m_dialog; }

    // A fresh main window over the library, logged in unless told not to.
    void Open(bool loggedIn = true)
    {
        m_dialog = std::make_unique<CPublishTestDlg>();
        Dlg().m_dataFolder = m_tree.PathOf("data/");
        ASSERT_TRUE(Dlg().Create(CLecternDlg::IDD));
        Dlg().ShowWindow(SW_SHOW);
        if (loggedIn) {
            Dlg().m_pYunApi = CPublishTestDlg::LoggedInClient();
            Dlg().m_bLogin = 1;
        }
        Single().Publisher().SetTaskFactory(m_tasks.Factory());
        Multi().Publisher().SetTaskFactory(m_tasks.Factory());
        m_answerer->m_asked.clear();
    }
    CBaseListCtrl& Single() { return *dynamic_cast<CBaseListCtrl*>(Dlg().m_listSingle->Window()); }
    CMulChapterListCtrl& Multi() { return *dynamic_cast<CMulChapterListCtrl*>(Dlg().m_listMulti->Window()); }

    static void Click(CWnd& wnd, int x, int y)
    {
        const QPoint at = ScreenPoint(wnd, x, y);
        MouseMove(wnd, at);
        MousePress(wnd, at);
        MouseRelease(wnd, at);
    }

    // Expands the row (unless it is) and clicks the publish button of its
    // action strip, as a user does.
    void ClickPublish(int row)
    {
        CBaseListCtrl& list = Single();
        const int expanded = list.ExpandedRow();
        const int title = row * 40 + 20 + (expanded >= 0 && expanded < row ? 48 : 0);
        if (expanded != row)
            Click(list, 100, title);
        // Expanded, the row's title is at row * 40 and its strip below it.
        Click(list, 175, row * 40 + 60);
        PumpFor(10);
    }

    std::string Caption(int row) { return Text(At(Single().RowElement(row), {2, 2, 1})); }
    std::string Percent(int row) { return Text(At(Single().RowElement(row), {0, 3})); }
    std::string StateIcon(int row) { return Source(At(Single().RowElement(row), {0, 1})); }
    int LineWidth(int row) { return LaidOutWidth(At(Single().RowElement(row), {1})); }
    // The width an element was last laid out with.
    static int LaidOutWidth(CMarkupElement* element)
    {
        if (element == nullptr)
            return -1;
        const std::string dump = element->Dump(true);
        int x = 0, y = 0, width = -1, height = 0;
        const std::size_t at = dump.find('[');
        if (at == std::string::npos || std::sscanf(dump.c_str() + at, "[%d,%d %dx%d", &x, &y, &width, &height) != 4)
            return -1;
        return width;
    }
    std::string StoredLibrary() { return ReadAll(m_tree.PathOf("data/courses.xml")); }

    STaskLog m_tasks;
    std::unique_ptr<CPublishTestDlg> m_dialog;
};

TEST_F(PublishControllerTest, CoursesGoUpOneAfterAnotherInClickOrderWithTheirProgress)
{
    AddCourse("代数 一");
    AddCourse("geometry");
    AddCourse("物理");
    Open();

    for (int row : {0, 1, 2})
        ClickPublish(row);
    ASSERT_EQ(m_tasks.made.size(), 1u);
    EXPECT_EQ(m_tasks.paths[0], g_SingCourseList[0]->Path);
    EXPECT_TRUE(m_tasks.Last().m_started);
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(g_SingCourseList[static_cast<std::size_t>(row)]->Status, 1);
        EXPECT_EQ(Caption(row), "取消发布") << row;
    }
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("startShare|代数 一", "startShare|geometry", "startShare|物理"));
    // The configuration travels with the course, written before the upload.
    EXPECT_EQ(ReadAll(g_SingCourseList[0]->Path + "/navigate/cloudconfig.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<username>张老师</username>\n"
              "\t<sitecode>gyhtjdanrk</sitecode>\n</config>\n");

    m_tasks.Last().Progress(0.5);
    PumpFor(10);
    EXPECT_EQ(Percent(0), "50.0%");
    EXPECT_EQ(LineWidth(0), 150);
    m_tasks.Last().Progress(0.999);
    PumpFor(10);
    EXPECT_EQ(Percent(0), "99.9%");
    EXPECT_EQ(Percent(1), "0.0%") << "a waiting course shows no progress of its own";

    m_tasks.Last().Complete(TS_FINISHED, "http://share/cloud/abc");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 2; }));
    const CourseInfo& first = *g_SingCourseList[0];
    EXPECT_EQ(first.Status, 3);
    EXPECT_EQ(first.PublishURL, "http://share/cloud/abc");
    EXPECT_TRUE(Exists(first.Path + "/navigate/qrcode.bmp"));
    EXPECT_THAT(Dlg().m_shared, ElementsAre("代数 一 http://share/cloud/abc"));
    EXPECT_EQ(Caption(0), "分享");
    EXPECT_EQ(Percent(0), "");
    EXPECT_EQ(StateIcon(0), "publish_done_ico.png");
    // Stored at once, so that a crash keeps the link.
    EXPECT_NE(StoredLibrary().find("http://share/cloud/abc"), std::string::npos);
    EXPECT_EQ(m_tasks.paths[1], g_SingCourseList[1]->Path);
    EXPECT_EQ(m_tasks.made[0], nullptr) << "the finished task is deleted";
    EXPECT_EQ(m_tasks.alive, 1);
}

TEST_F(PublishControllerTest, CancellingAWaitingCourseOrTheRunningOne)
{
    AddCourse("a");
    AddCourse("b");
    AddCourse("c");
    Open();
    for (int row : {0, 1, 2})
        ClickPublish(row);
    TakeUsageEvents();

    // A second queueing of a waiting course adds nothing.
    Single().Publisher().AddToUploadQueue(*g_SingCourseList[1]);
    EXPECT_EQ(Single().Publisher().Queue().size(), 3u);

    ClickPublish(2); // cancel the waiting course
    EXPECT_EQ(g_SingCourseList[2]->Status, 0);
    EXPECT_EQ(Caption(2), "发布");
    ASSERT_EQ(Single().Publisher().Queue().size(), 2u);
    EXPECT_FALSE(m_tasks.Last().m_stopped) << "the running upload goes on";

    ClickPublish(0); // cancel the running course
    CFakeTask& stopped = m_tasks.Last();
    EXPECT_TRUE(stopped.m_stopped);
    EXPECT_EQ(m_tasks.made.size(), 1u) << "the next course waits for the stopped task's end";
    EXPECT_FALSE(Single().IsUploadQueueEmpty());
    stopped.Complete(TS_STOP_REQUESTED);
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 2; }));
    EXPECT_EQ(m_tasks.paths[1], g_SingCourseList[1]->Path);
    EXPECT_EQ(g_SingCourseList[0]->Status, 0);
    EXPECT_EQ(m_tasks.alive, 1);
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("cancelShare|c", "cancelShare|a"));
    EXPECT_TRUE(m_answerer->m_asked.empty());
}

TEST_F(PublishControllerTest, AFailureOffersTheRetryAndGivingUpMovesOn)
{
    AddCourse("a");
    AddCourse("b");
    AddCourse("c");
    Open();
    for (int row : {0, 1, 2})
        ClickPublish(row);

    m_answerer->m_answers = {IDOK}; // 重新上传
    m_tasks.Last().Complete(TS_FAILED, "", "Files not uploaded: a/x");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 2; }));
    EXPECT_THAT(m_answerer->m_asked, ElementsAre(FAILURE_BOX));
    EXPECT_EQ(m_tasks.paths[1], g_SingCourseList[0]->Path) << "the same course again, with a new task";
    EXPECT_EQ(g_SingCourseList[0]->Status, 1);
    EXPECT_EQ(Caption(0), "取消发布");

    m_answerer->m_answers = {IDCANCEL}; // 取消上传
    m_tasks.Last().Complete(TS_FAILED, "", "!!Error!! when upload");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 3; }));
    EXPECT_EQ(g_SingCourseList[0]->Status, 2);
    EXPECT_EQ(StateIcon(0), "publish_fail_ico.png");
    EXPECT_EQ(Caption(0), "发布");
    EXPECT_NE(StoredLibrary().find("<Status>2</Status>"), std::string::npos);
    EXPECT_EQ(m_tasks.paths[2], g_SingCourseList[1]->Path);

    // During a recording no box comes up: the course is given up quietly.
    g_state = RS_RECORDING;
    m_answerer->m_asked.clear();
    m_tasks.Last().Complete(TS_FAILED, "", "x");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 4; }));
    EXPECT_THAT(m_answerer->m_asked, IsEmpty());
    EXPECT_EQ(g_SingCourseList[1]->Status, 2);
    EXPECT_EQ(Caption(1), "发布");
    EXPECT_EQ(m_tasks.alive, 1);
}

TEST_F(PublishControllerTest, AnExpiredLoginAsksForTheLoginBeforeTheRetry)
{
    AddCourse("a");
    AddCourse("b");
    Open();
    ClickPublish(0);
    ClickPublish(1);

    m_answerer->m_answers = {IDOK};
    m_tasks.Last().Complete(TS_FAILED, "", "login expired");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 2; }));
    EXPECT_EQ(Dlg().m_logins, 1);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre(FAILURE_BOX));
    EXPECT_EQ(m_tasks.paths[1], g_SingCourseList[0]->Path);

    // A cancelled login counts as giving up; the next course finds no
    // client and is given up too instead of waiting for ever.
    Dlg().m_loginAnswer = -1;
    m_answerer->m_asked.clear();
    m_tasks.Last().Complete(TS_FAILED, "", "login expired");
    ASSERT_TRUE(PumpUntil([&] { return Single().IsUploadQueueEmpty(); }));
    EXPECT_THAT(m_answerer->m_asked, IsEmpty());
    EXPECT_EQ(Dlg().m_bLogin, 0);
    EXPECT_EQ(Dlg().m_pYunApi, nullptr);
    EXPECT_EQ(g_SingCourseList[0]->Status, 2);
    EXPECT_EQ(g_SingCourseList[1]->Status, 2);
    EXPECT_EQ(m_tasks.made.size(), 2u);
    EXPECT_EQ(m_tasks.alive, 0);
}

TEST_F(PublishControllerTest, PublishClicksByStatusLoginFolderAndShare)
{
    AddCourse("gone");
    AddCourse("shared").Status = 3;
    AddCourse("nolink").Status = 3;
    g_SingCourseList[1]->PublishURL = "http://share/cloud/1";
    Open(false);

    // Not logged in: the login comes first; cancelling it leaves the course.
    Dlg().m_loginAnswer = -1;
    ClickPublish(0);
    EXPECT_EQ(Dlg().m_logins, 1);
    EXPECT_EQ(g_SingCourseList[0]->Status, 0);
    EXPECT_TRUE(m_tasks.made.empty());

    // Logged in now, but the folder went away: a warning and nothing queued.
    Dlg().m_loginAnswer = 0;
    std::filesystem::remove_all(m_tree.PathOf("save/单章节/gone"));
    ClickPublish(0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("警告|该课程不存在，请删除该课程"));
    EXPECT_TRUE(Single().IsUploadQueueEmpty());
    EXPECT_TRUE(m_tasks.made.empty());

    // A published course shares its own record's link, or says it has none.
    ClickPublish(1);
    EXPECT_THAT(Dlg().m_shared, ElementsAre("shared http://share/cloud/1"));
    m_answerer->m_asked.clear();
    ClickPublish(2);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("错误|无法获取发布链接"));
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("|gone", "|gone", "|shared", "|nolink"));
}

TEST_F(PublishControllerTest, SuccessWithoutALinkStillPublishes)
{
    AddCourse("a");
    Open();
    ClickPublish(0);
    m_tasks.Last().Complete(TS_FINISHED, "");
    ASSERT_TRUE(PumpUntil([&] { return Single().IsUploadQueueEmpty(); }));
    EXPECT_EQ(g_SingCourseList[0]->Status, 3);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("错误|无法获取发布链接"));
}

// Without the mends, each of these left a list waiting for ever or a row
// in a state nothing ends.
TEST_F(PublishControllerTest, TasksThatCannotEndTheirCourseNeverBlockTheList)
{
    AddCourse("a");
    AddCourse("b");
    AddCourse("c");
    Open();

    // A task that does not start is deleted at once and the next one starts.
    m_tasks.nextStartResult = 0;
    ClickPublish(0);
    m_tasks.nextStartResult = 1;
    ClickPublish(1);
    EXPECT_EQ(g_SingCourseList[0]->Status, 2);
    EXPECT_EQ(StateIcon(0), "publish_fail_ico.png");
    EXPECT_EQ(Percent(0), "");
    ASSERT_EQ(m_tasks.made.size(), 2u);
    EXPECT_EQ(m_tasks.made[0], nullptr);
    EXPECT_TRUE(m_tasks.Last().m_started);

    // The running course leaves the list: its end still deletes the task
    // and starts the next one.
    ClickPublish(2);
    CFakeTask& orphan = m_tasks.Last();
    g_SingCourseList.erase(g_SingCourseList.begin() + 1);
    Single().TakeLibrary();
    Single().Rebuild();
    orphan.Complete(TS_FINISHED, "http://share/cloud/x");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 3; }));
    EXPECT_EQ(m_tasks.paths[2], g_SingCourseList[1]->Path);
    EXPECT_EQ(m_tasks.alive, 1);
}

TEST_F(PublishControllerTest, AWaitingCourseWhoseTaskDoesNotStartLetsTheOneBehindItGoUp)
{
    AddCourse("a");
    AddCourse("b");
    AddCourse("c");
    Open();
    for (int row : {0, 1, 2})
        ClickPublish(row);
    m_tasks.refused.insert(g_SingCourseList[1]->Path);

    m_tasks.Last().Complete(TS_FINISHED, "http://share/cloud/a");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 3; }));
    EXPECT_EQ(g_SingCourseList[1]->Status, 2);
    EXPECT_EQ(Caption(1), "发布");
    EXPECT_EQ(m_tasks.paths[2], g_SingCourseList[2]->Path);
    EXPECT_TRUE(m_tasks.Last().m_started);
    EXPECT_EQ(g_SingCourseList[2]->Status, 1);
    EXPECT_EQ(m_tasks.alive, 1);
}

TEST_F(PublishControllerTest, LogOutStopsTheRunningCourseResetsTheWaitingOnesAndForgetsTheTask)
{
    AddCourse("a");
    AddCourse("b");
    Open();
    ClickPublish(0);
    ClickPublish(1);
    CFakeTask& forgotten = m_tasks.Last();

    Single().LogOut();
    EXPECT_TRUE(forgotten.m_stopped);
    EXPECT_TRUE(Single().IsUploadQueueEmpty());
    for (int row : {0, 1}) {
        EXPECT_EQ(g_SingCourseList[static_cast<std::size_t>(row)]->Status, 0) << row;
        EXPECT_EQ(Caption(row), "发布") << row;
    }

    // A new publish runs while the forgotten task's end is still on its way:
    // that end only deletes its own task.
    ClickPublish(1);
    ASSERT_EQ(m_tasks.made.size(), 2u);
    forgotten.Complete(TS_STOPPING);
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.alive == 1; }));
    EXPECT_EQ(Single().Publisher().RunningTask(), m_tasks.made[1]);
    EXPECT_EQ(g_SingCourseList[1]->Status, 1);
}

TEST_F(PublishControllerTest, LogoutAndCloseWithUploadsRunningAskAndLeaveNoTaskBehind)
{
    AddCourse("a");
    AddCourse("m", true, 2);
    Open();
    ClickPublish(0);
    Multi().Publisher().OnPublishClick(0);
    ASSERT_EQ(m_tasks.alive, 2);

    m_answerer->m_answers = {IDCANCEL};
    Dlg().SendMessage(WM_OPEN_LOGOUT_BTN, 0, 0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("提示|现在有课程发布，是否要继续注销？"));
    EXPECT_EQ(m_tasks.alive, 2);
    EXPECT_FALSE(m_tasks.made[0]->m_stopped);

    m_answerer->m_answers = {IDOK};
    m_answerer->m_asked.clear();
    Dlg().SendMessage(WM_OPEN_LOGOUT_BTN, 0, 0);
    EXPECT_TRUE(m_tasks.made[0]->m_stopped);
    EXPECT_TRUE(m_tasks.made[1]->m_stopped);
    EXPECT_EQ(g_MultiCourseList[0]->Status, 0);
    // The stopped tasks end later; their ends delete them.
    m_tasks.made[0]->Complete(TS_STOPPING);
    PumpFor(20);
    EXPECT_EQ(m_tasks.alive, 1);

    // Close with one course publishing again: asked, then the pending task
    // goes with the clean-up, before its end ever arrives.
    Dlg().m_pYunApi = CPublishTestDlg::LoggedInClient();
    Dlg().m_bLogin = 1;
    ClickPublish(0);
    ASSERT_EQ(m_tasks.alive, 2);
    m_answerer->m_answers = {IDOK};
    m_answerer->m_asked.clear();
    Dlg().SendMessage(WM_CLOSE, 0, 0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("提示|现在有课程发布，是否要继续退出铭学？"));
    EXPECT_EQ(m_tasks.alive, 0);
    PumpFor(20);
}

TEST_F(PublishControllerTest, TheMultiChapterListPublishesFromItsCourseRow)
{
    AddCourse("甲", true, 2);
    AddCourse("乙", true, 1);
    g_Style = 1;
    g_MultiCourseList[0]->Expanded = true;
    Open();
    CMulChapterListCtrl& list = Multi();
    list.MakeList();
    ASSERT_EQ(list.GetCount(), 4); // 甲, its two chapters, 乙

    // The publish image of the second course's row (x 248-266, y 11-29).
    const int row = list.GetCourseRowIndex(1);
    Click(list, 255, row * 40 + 20);
    PumpFor(10);
    ASSERT_EQ(m_tasks.made.size(), 1u);
    EXPECT_EQ(m_tasks.paths[0], g_MultiCourseList[1]->Path);
    EXPECT_EQ(g_MultiCourseList[1]->Publishing, 1);
    EXPECT_EQ(list.RowRecord(row)->m_state, 1);
    for (int other : {0, 1, 2})
        EXPECT_EQ(list.RowRecord(other)->m_state, 0) << "a collapsed course changes no other row";
    EXPECT_THAT(TakeUsageEvents(), IsEmpty()) << "the multi-chapter list queues no usage events";

    // An expanded course greys its chapter rows too.
    list.Publisher().OnPublishClick(0);
    EXPECT_EQ(list.RowRecord(1)->m_state, 1);
    EXPECT_EQ(list.RowRecord(2)->m_state, 1);

    m_tasks.Last().Progress(0.25);
    PumpFor(10);
    // The multi-chapter list lays its rows out as it paints.
    EXPECT_TRUE(PumpUntil([&] { return LaidOutWidth(At(list.RowElement(row), {6})) == 75; }));
    EXPECT_FLOAT_EQ(g_MultiCourseList[1]->UploadPercent, 25.0F);

    m_tasks.Last().Complete(TS_FINISHED, "http://share/cloud/y");
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.made.size() == 2; }));
    EXPECT_EQ(g_MultiCourseList[1]->Status, 3);
    EXPECT_EQ(g_MultiCourseList[1]->Publishing, 0);
    EXPECT_TRUE(PumpUntil([&] { return LaidOutWidth(At(list.RowElement(row), {6})) == 0; }));
    EXPECT_EQ(Source(At(list.RowElement(row), {4})), "v_share_ico2.png");
    EXPECT_THAT(Dlg().m_shared, ElementsAre("乙 http://share/cloud/y"));
    EXPECT_EQ(m_tasks.paths[1], g_MultiCourseList[0]->Path);
}

} // namespace
