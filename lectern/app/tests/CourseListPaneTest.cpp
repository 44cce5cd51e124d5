#include "lectern/app/CourseListPane.h"

#include "lectern/core/CourseInfo.h"
#include "lectern/core/LecternGlobals.h"
#include "skin/MarkupStatic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Calls = std::vector<std::string>;

// A course list without a window: it finds courses in its part of the
// library by folder, a course's row is its index, and every call the pane
// makes goes into one journal.
class CJournalList final : public ICourseListView
{
public:
    CJournalList(std::string name, const CourseList& library, Calls& journal)
        : m_name(std::move(name)), m_library(library), m_journal(journal)
    {
    }
    CWnd* Window() override { return nullptr; }
    void TakeLibrary() override { Log("take"); }
    void Rebuild() override { Log("rebuild"); }
    void Empty() override { Log("empty"); }
    bool IsUploadQueueEmpty() const override { return true; }
    void LogOut() override { Log("logout"); }
    int FindCourseByPath(const std::string& path) const override
    {
        for (std::size_t i = 0; i < m_library.size(); ++i) {
            if (m_library[i]->Path == path)
                return static_cast<int>(i);
        }
        return -1;
    }
    int RowOfCourse(int index) const override { return index; }
    void SetPublishState(int row, int status) override
    {
        Log("publish " + std::to_string(row) + " " + std::to_string(status));
    }
    void SetUploadIconState(int row, int icon) override
    {
        Log("icon " + std::to_string(row) + " " + std::to_string(icon));
    }

private:
    void Log(const std::string& call) { m_journal.push_back(m_name + "." + call); }

    std::string m_name;
    const CourseList& m_library;
    Calls& m_journal;
};

class CourseListPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeCourseLists();
        g_Style = 0;
        m_single = std::make_unique<CJournalList>("single", g_SingCourseList, m_journal);
        m_multi = std::make_unique<CJournalList>("multi", g_MultiCourseList, m_journal);
    }
    void TearDown() override
    {
        FreeCourseLists();
        g_Style = 0;
    }

    static CourseInfo& Add(CourseList& library, const std::string& path, int status,
                           const std::vector<std::string>& chapters = {})
    {
        auto course = std::make_unique<CourseInfo>();
        course->Name = path;
        course->Path = path;
        course->Status = status;
        for (const std::string& chapter : chapters) {
            course->Chapters.push_back(std::make_unique<ChapterInfo>());
            course->Chapters.back()->Path = path + "/" + chapter;
        }
        library.push_back(std::move(course));
        return *library.back();
    }

    Calls m_journal;
    int m_saves = 0;
    std::unique_ptr<ICourseListView> m_single;
    std::unique_ptr<ICourseListView> m_multi;
    std::unique_ptr<CMarkupStatic> m_title;
    std::string m_cutCourse;
    int m_cutChapter = -1;
    CCourseListPane m_pane{
        CCourseListPane::Members{m_single, m_multi, m_title, m_cutCourse, m_cutChapter},
        CCourseListPane::Context{[this] { ++m_saves; },
                                 [this](const std::string& caption, const std::string& text) {
                                     m_journal.push_back("box " + caption + "|" + text);
                                 },
                                 [this](CourseInfo& course) { m_journal.push_back("share " + course.Path); }}};
};

TEST_F(CourseListPaneTest, SwitchingTheStyleRebuildsTheListThatShowsAndNewCoursesJoinItsLibrary)
{
    m_pane.SwitchStyle();
    EXPECT_EQ(g_Style, 1);
    EXPECT_THAT(m_journal, ElementsAre("single.take", "multi.take", "multi.empty", "multi.rebuild"));

    m_journal.clear();
    auto course = std::make_unique<CourseInfo>();
    course->Path = "/save/多章节/新";
    Add(g_MultiCourseList, "/save/多章节/老", 0);
    m_pane.AddCourse(std::move(course));
    ASSERT_EQ(g_MultiCourseList.size(), 2u);
    EXPECT_EQ(g_MultiCourseList[0]->Path, "/save/多章节/新");
    EXPECT_THAT(g_SingCourseList, IsEmpty());
    EXPECT_THAT(m_journal, ElementsAre("multi.take", "multi.rebuild"));

    m_journal.clear();
    m_pane.SwitchStyle();
    EXPECT_EQ(g_Style, 0);
    EXPECT_THAT(m_journal, ElementsAre("single.take", "multi.take", "single.empty", "single.rebuild"));
}

TEST_F(CourseListPaneTest, TheEditorsReportFindsTheCourseOfTheChapterHoweverItsFolderIsSpelt)
{
    // The single-chapter course is published (3), the multi-chapter one not (0).
    const struct
    {
        const char* report;
        Calls calls;
        int singleStatus;
        int multiStatus;
    } cases[] = {
        {"/save/单章节/甲/001/Flarebox/Data/", {"single.publish 0 2", "single.icon 0 3"}, 4, 0},
        {"/save/单章节/甲/001/Flarebox/Data", {"single.publish 0 2", "single.icon 0 3"}, 4, 0},
        // A separator typed twice still names the same chapter folder.
        {"/save/单章节/甲/001//Flarebox/Data/", {"single.publish 0 2", "single.icon 0 3"}, 4, 0},
        {"/save/多章节/乙/002/Flarebox/Data/", {"multi.icon 0 3"}, 3, 4},
        // A chapter the multi-chapter course does not have, a course nobody
        // has, and texts that name no chapter.
        {"/save/多章节/乙/003/Flarebox/Data/", {}, 3, 0},
        {"/save/单章节/丙/001/Flarebox/Data/", {}, 3, 0},
        {"/Flarebox/Data/", {}, 3, 0},
        {"/save/单章节/甲/001/Flarebox/", {}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        SetUp();
        const CourseInfo& single = Add(g_SingCourseList, "/save/单章节/甲", 3);
        const CourseInfo& multi = Add(g_MultiCourseList, "/save/多章节/乙", 0, {"001", "002"});
        m_journal.clear();
        m_saves = 0;
        m_pane.OnEditorReport(c.report);
        EXPECT_EQ(m_journal, c.calls);
        EXPECT_EQ(single.Status, c.singleStatus);
        EXPECT_EQ(multi.Status, c.multiStatus);
        EXPECT_EQ(m_saves, c.calls.empty() ? 0 : 1);
        TearDown();
    }
}

} // namespace
