#include "lectern/app/CourseListActions.h"

#include "lectern/app/CourseFileSystem.h"
#include "lectern/app/CourseListHost.h"
#include "lectern/core/CourseInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A host that records the folder renames it is asked for and grants them
// while it is told to.
class CRenamingHost : public ICourseListHost
{
public:
    bool m_grant = true;
    std::vector<std::pair<std::string, std::string>> m_renames;

    void DeleteCourse(int) override {}
    bool ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath) override
    {
        m_renames.emplace_back(oldPath, newPath);
        return m_grant;
    }
    void SaveLibrary() override {}
    CCourseFileSystem& CourseFiles() override { return m_files; }
    std::shared_ptr<CTavroYunApi> CloudClient() const override { return nullptr; }
    bool IsLoggedIn() const override { return false; }
    int OpenLogin() override { return -1; }
    void ForgetLogin() override {}
    void ShowShare(CourseInfo&) override {}

private:
    CCourseFileSystem m_files;
};

CourseInfo MakeCourse(const std::string& name, const std::string& path, std::vector<std::string> chapterFolders)
{
    CourseInfo course;
    course.Name = name;
    course.Path = path;
    for (const std::string& folder : chapterFolders) {
        auto chapter = std::make_unique<ChapterInfo>();
        chapter->Name = folder;
        chapter->Path = path + "/" + folder;
        course.Chapters.push_back(std::move(chapter));
    }
    return course;
}

TEST(CourseListActionsTest, MovedCoursesStayInTheirParentAndTakeTheirChaptersAlong)
{
    struct Case
    {
        const char* oldPath;
        const char* newPath;
    };
    const Case cases[] = {
        {"/home/u/课程/多章节/勾股定理", "/home/u/课程/多章节/新 名字"},
        {"/勾股定理", "/新 名字"},
    };
    for (const Case& c : cases) {
        CRenamingHost host;
        CourseInfo course = MakeCourse("勾股定理", c.oldPath, {"001", "002"});
        ASSERT_TRUE(CCourseListActions::MoveCourseFolder(host, course, "新 名字")) << c.oldPath;
        ASSERT_EQ(host.m_renames.size(), 1u);
        EXPECT_EQ(host.m_renames[0].first, c.oldPath);
        EXPECT_EQ(host.m_renames[0].second, c.newPath);
        EXPECT_EQ(course.Name, "新 名字");
        EXPECT_EQ(course.Path, c.newPath);
        EXPECT_EQ(course.Chapters[0]->Path, std::string(c.newPath) + "/001");
        EXPECT_EQ(course.Chapters[1]->Path, std::string(c.newPath) + "/002");
        EXPECT_EQ(course.Chapters[1]->Name, "002");
    }
}

TEST(CourseListActionsTest, ARefusedFolderRenameLeavesTheRecordAsItWas)
{
    CRenamingHost host;
    host.m_grant = false;
    CourseInfo course = MakeCourse("甲", "/s/单章节/甲", {"001"});
    EXPECT_FALSE(CCourseListActions::MoveCourseFolder(host, course, "乙"));
    ASSERT_EQ(host.m_renames.size(), 1u);
    EXPECT_EQ(host.m_renames[0].second, "/s/单章节/乙");
    EXPECT_EQ(course.Name, "甲");
    EXPECT_EQ(course.Path, "/s/单章节/甲");
    EXPECT_EQ(course.Chapters[0]->Path, "/s/单章节/甲/001");
}

} // namespace
