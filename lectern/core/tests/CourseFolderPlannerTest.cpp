#include "lectern/core/CourseFolderPlanner.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/ViewerProgram.h"

#include "framework/system/FileOperation.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const CourseMessage NAME_WARNING{"出错", "课程名称不能包含\\ / : * ?< > |符号"};
const CourseMessage INIT_FAILED{"出错", "初始化课程出错，请稍后重试"};

std::string Repeat(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(CourseFolderPlannerTest, ValidatesInTheOrderOfTheFields)
{
    struct Case
    {
        int Style;
        std::string Title, Lecturer, Chapter, SavePath;
        std::optional<std::string> Expected; // the message text, or none
    };
    const std::string ok = "/save/";
    const std::string fifteen = Repeat("课", 15);
    // U+20000 is outside GBK: four GB18030 bytes, so 7 of them and a "ab"
    // make 30 bytes, 8 make 32.
    const std::string wide = "\xF0\xA0\x80\x80";
    const Case cases[] = {
        {0, "", "", "", "", "请输入课程名称"},
        {0, " \t ", "张三", "", ok, "请输入课程名称"},
        {0, fifteen, "张三", "", ok, std::nullopt},
        {0, fifteen + "课", "张三", "", ok, "课程名称最长为30个字符，请重新输入"},
        {0, Repeat(wide, 7) + "ab", "张三", "", ok, std::nullopt},
        {0, Repeat(wide, 8), "张三", "", ok, "课程名称最长为30个字符，请重新输入"},
        // The length comes before the folder-name check, the name before the lecturer.
        {0, Repeat("/", 31), "", "", ok, "课程名称最长为30个字符，请重新输入"},
        {0, "..", "", "", ok, NAME_WARNING.Text},
        {0, "课程", "", "", ok, "请输入主讲人姓名"},
        {0, "课程", fifteen + "a", "", ok, "主讲人姓名最长为30个字符，请重新输入"},
        {0, "课程", fifteen, "", "", "保存目录为空，请先在设置菜单选择保存路径"},
        // A single-chapter course has no chapter name to check.
        {0, "课程", "张三", "", ok, std::nullopt},
        {1, "课程", "张三", "  ", ok, "请输入章节名称"},
        {1, "课程", "张三", fifteen + "课", ok, "章节名称最长为30个字符，请重新输入"},
        {1, "课程", "张三", fifteen, "", "保存目录为空，请先在设置菜单选择保存路径"},
        {1, "课程", "张三", "第一章", ok, std::nullopt},
        // A save folder whose name is no UTF-8 (Latin-1 bytes on the disk)
        // could not be kept in the course library.
        {0, "课程", "张三", "", "/save/caf\xE9/", "保存目录的名称含有无法识别的字符，请在设置菜单重新选择保存路径"},
        {1, "课程", "张三", "第一章", "/save/\xED\xA0\x80/",
         "保存目录的名称含有无法识别的字符，请在设置菜单重新选择保存路径"},
        {0, "课程", "张三", "", "/save/café/", std::nullopt},
    };
    for (const Case& c : cases) {
        CourseRequest request{c.Style, c.Title, c.Chapter, c.Lecturer, c.SavePath, "/exe"};
        const auto message = CCourseFolderPlanner::Validate(request);
        SCOPED_TRACE(c.Title + "|" + c.Lecturer + "|" + c.Chapter);
        ASSERT_EQ(message.has_value(), c.Expected.has_value());
        if (message) {
            EXPECT_EQ(message->Text, *c.Expected);
            EXPECT_EQ(message->Caption, "出错");
        }
    }
}

TEST(CourseFolderPlannerTest, TrimsTitleAndChapterButNotTheLecturer)
{
    CourseRequest request{1, "  课程 \t", " 第一章 ", "  张三", "/save/", "/exe"};
    EXPECT_FALSE(CCourseFolderPlanner::Validate(request));
    EXPECT_EQ(request.Title, "课程");
    EXPECT_EQ(request.Chapter, "第一章");
    EXPECT_EQ(request.Lecturer, "  张三");
}

TEST(CourseFolderPlannerTest, RefusesTitlesThatAreNoSingleFolderName)
{
    for (const std::string title : {".", "..", "a/b", "a\\b", "../../x", "a\tb", "a\x7F", "a\xC2\x85", "a:b", "a|b"}) {
        CTempTree tree;
        CourseRequest request{0, title, "", "张三", tree.PathOf("save") + "/", "/exe"};
        EXPECT_EQ(CCourseFolderPlanner::Validate(request), NAME_WARNING) << title;
        EXPECT_FALSE(fs::exists(tree.PathOf("save")));
    }
    for (const std::string title : {"a.b", "...", "课程 一", "x..y"})
        EXPECT_TRUE(CCourseFolderPlanner::IsValidFolderName(title)) << title;
}

// A program folder with both templates, the viewer executable.
class CoursePreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.WriteFile("exe/Template/Basic/model/images/bg.png", "png");
        m_tree.WriteFile("exe/Template/Basic/Leafer", "#!/bin/sh\n");
        ::chmod(m_tree.PathOf("exe/Template/Basic/Leafer").c_str(), 0755);
        m_tree.WriteFile("exe/Template/Course/Flarebox/index.html", "<html/>");
        m_tree.MakeFolder("exe/Template/Course/Flarebox/Data");
        m_tree.MakeFolder("exe/Template/Course/Flarebox/Images");
        ResetSettings();
    }

    CourseRequest Request(int style, const std::string& title, const std::string& chapter = "") const
    {
        CourseRequest request{style, title, chapter, "张三", m_tree.PathOf("save") + "/", m_tree.PathOf("exe")};
        EXPECT_FALSE(CCourseFolderPlanner::Validate(request));
        return request;
    }

    std::optional<CourseMessage> Prepare(const CourseRequest& request, CoursePlan& plan,
                                         const CCourseFolderPlanner& planner = CCourseFolderPlanner()) const
    {
        return planner.Prepare(request, plan);
    }

    std::string Course(const std::string& relative) const { return m_tree.PathOf("save/" + relative); }

    CTempTree m_tree;
};

TEST_F(CoursePreparationTest, NewSingleChapterCourseGetsBothTemplatesInChapter001)
{
    CoursePlan plan;
    ASSERT_EQ(Prepare(Request(0, "物理"), plan), std::nullopt);
    const std::string course = Course("单章节/物理");
    EXPECT_EQ(plan.CourseDir, course);
    EXPECT_EQ(plan.ChapterDir, course + "/001");
    EXPECT_TRUE(fs::is_regular_file(course + "/model/images/bg.png"));
    EXPECT_TRUE(CViewerProgram::IsRunnableIn(course));
    EXPECT_TRUE(fs::is_regular_file(course + "/001/Flarebox/index.html"));
    EXPECT_TRUE(fs::is_directory(course + "/001/Flarebox/Data"));
    EXPECT_TRUE(fs::is_directory(course + "/001/Flarebox/Images"));

    CCourseFolderPlanner::ApplyToSettings(0, plan);
    EXPECT_EQ(g_SingCourseDir, course);
    EXPECT_EQ(g_SingChapterDir, course + "/001");
    EXPECT_EQ(g_SingCourseName, "物理");
    EXPECT_EQ(g_SingChapterName, "第一讲");
    EXPECT_EQ(g_TeacherName, "张三");
    EXPECT_TRUE(g_MultiCourseDir.empty());
}

TEST_F(CoursePreparationTest, SingleChapterCourseReusesAnUnrecordedChapterAndRefusesARecordedOne)
{
    m_tree.MakeFolder("save/单章节/物理/001/Flarebox");
    m_tree.WriteFile("save/单章节/物理/001/left.txt", "x");
    CoursePlan plan;
    ASSERT_EQ(Prepare(Request(0, "物理"), plan), std::nullopt);
    EXPECT_EQ(plan.ChapterDir, Course("单章节/物理/001"));
    EXPECT_TRUE(fs::is_regular_file(Course("单章节/物理/001/Flarebox/index.html")));
    EXPECT_FALSE(fs::exists(Course("单章节/物理/002")));

    m_tree.WriteFile("save/单章节/物理/001/Flarebox/Data/tavroPresentation.xml", "<presentation/>");
    EXPECT_EQ(Prepare(Request(0, "物理"), plan), (CourseMessage{"提示", "课程名称已存在，请输入其它名称"}));
}

TEST_F(CoursePreparationTest, MultiChapterCourseAddsTheNextNumberAndKeepsItsSkeleton)
{
    for (const char* folder : {"001", "002", "7a"})
        m_tree.MakeFolder(std::string("save/多章节/化学/") + folder);
    m_tree.WriteFile("save/多章节/化学/model/own.txt", "mine");
    CoursePlan plan;
    ASSERT_EQ(Prepare(Request(1, "化学", "第八章"), plan), std::nullopt);
    EXPECT_EQ(plan.ChapterDir, Course("多章节/化学/008"));
    EXPECT_TRUE(fs::is_regular_file(Course("多章节/化学/008/Flarebox/index.html")));
    // The template was not copied again over the existing skeleton.
    EXPECT_TRUE(fs::is_regular_file(Course("多章节/化学/model/own.txt")));
    EXPECT_FALSE(fs::exists(Course("多章节/化学/model/images")));
    EXPECT_FALSE(fs::exists(Course("多章节/化学/Leafer")));

    CCourseFolderPlanner::ApplyToSettings(1, plan);
    EXPECT_EQ(g_MultiCourseDir, Course("多章节/化学"));
    EXPECT_EQ(g_MultiChapterDir, Course("多章节/化学/008"));
    EXPECT_EQ(g_MultiCourseName, "化学");
    EXPECT_EQ(g_MultiChapterName, "第八章");
    EXPECT_EQ(g_TeacherName, "张三");
    EXPECT_TRUE(g_SingCourseDir.empty());
}

TEST_F(CoursePreparationTest, NextChapterNumberCountsOnFromTheLargestLeadingNumber)
{
    struct Case
    {
        std::vector<std::string> Folders;
        std::string Next;
    };
    const Case cases[] = {
        {{}, "001"},
        {{"model", "navigate"}, "001"},
        {{"001", "003", "model"}, "004"},
        {{"999"}, "1000"},
        {{"0000000000012"}, "013"},
        // Beyond the range of an int: counting on must not wrap around.
        {{"001", "2147483647"}, "2147483648"},
        {{"4294967296x", "002"}, "4294967297"},
    };
    int course = 0;
    for (const Case& c : cases) {
        const std::string dir = "save/多章节/c" + std::to_string(++course);
        m_tree.MakeFolder(dir);
        for (const std::string& folder : c.Folders)
            m_tree.MakeFolder(dir + "/" + folder);
        EXPECT_EQ(CCourseFolderPlanner::NextChapterNumber(m_tree.PathOf(dir)), c.Next) << dir;
    }
}

TEST_F(CoursePreparationTest, ChapterTitleAlreadyInTheCourseIsRefused)
{
    const CourseMessage taken{"出错", "章节名称已存在，请输入其它章节名"};
    m_tree.WriteFile("save/多章节/化学/navigate/navigate.xml",
                     "<navigates><navigate><description>第一章</description></navigate>"
                     "<navigate><description>第二章</description></navigate></navigates>");
    CoursePlan plan;
    EXPECT_EQ(Prepare(Request(1, "化学", "第二章"), plan), taken);
    EXPECT_FALSE(fs::exists(Course("多章节/化学/001")));
    EXPECT_EQ(Prepare(Request(1, "化学", "第三章"), plan), std::nullopt);

    m_tree.WriteFile("save/多章节/化学/navigate/navigate.xml", "<navigates><navigate>");
    EXPECT_EQ(Prepare(Request(1, "化学", "第四章"), plan), taken);
}

TEST_F(CoursePreparationTest, SaveFolderIsCreatedUnlessAFileIsInTheWay)
{
    CourseRequest request = Request(0, "物理");
    request.SavePath = m_tree.PathOf("deep/er/save") + "/";
    CoursePlan plan;
    EXPECT_EQ(Prepare(request, plan), std::nullopt);
    EXPECT_TRUE(fs::is_directory(m_tree.PathOf("deep/er/save/单章节/物理/001")));

    m_tree.WriteFile("file", "x");
    request.SavePath = m_tree.PathOf("file/save") + "/";
    EXPECT_EQ(Prepare(request, plan), (CourseMessage{"出错", "保存目录创建失败，请手动创建或重新设置"}));

    m_tree.WriteFile("save/多章节", "x");
    EXPECT_EQ(Prepare(Request(1, "化学", "一"), plan), (CourseMessage{"提示", "创建目录失败，请重新录制"}));
}

TEST_F(CoursePreparationTest, FailingTemplateCopyIsReported)
{
    for (const std::string failing : {"Basic", "Course"}) {
        const CCourseFolderPlanner planner([&](const std::string& source, const std::string& destination) {
            return fs::path(source).filename() != failing && CopyFolderTree(source, destination);
        });
        CoursePlan plan;
        EXPECT_EQ(Prepare(Request(1, "课程" + failing, "一"), plan, planner), INIT_FAILED) << failing;
        EXPECT_TRUE(plan.CourseDir.empty());
    }
}

TEST_F(CoursePreparationTest, MissingTemplatesStillLeaveTheRecordingFolders)
{
    fs::remove_all(m_tree.PathOf("exe/Template"));
    CoursePlan plan;
    ASSERT_EQ(Prepare(Request(0, "物理"), plan), std::nullopt);
    EXPECT_TRUE(fs::is_directory(Course("单章节/物理/001/Flarebox/Data")));
    EXPECT_TRUE(fs::is_directory(Course("单章节/物理/001/Flarebox/Images")));
    EXPECT_FALSE(CViewerProgram::IsRunnableIn(Course("单章节/物理")));
}

TEST(ViewerProgramTest, OnlyAnExecutableRegularFileIsRunnable)
{
    CTempTree tree;
    EXPECT_FALSE(CViewerProgram::IsRunnableIn(tree.PathOf("none")));
    tree.MakeFolder("folder/Leafer");
    EXPECT_FALSE(CViewerProgram::IsRunnableIn(tree.PathOf("folder")));
    tree.WriteFile("plain/Leafer", "x");
    ::chmod(tree.PathOf("plain/Leafer").c_str(), 0644);
    EXPECT_FALSE(CViewerProgram::IsRunnableIn(tree.PathOf("plain")));
    ::chmod(tree.PathOf("plain/Leafer").c_str(), 0755);
    EXPECT_TRUE(CViewerProgram::IsRunnableIn(tree.PathOf("plain")));
    EXPECT_EQ(CViewerProgram::PathIn(tree.PathOf("plain")), tree.PathOf("plain/Leafer"));
}

} // namespace
