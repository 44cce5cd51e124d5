#include "lectern/core/CourseLibraryFile.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/system/TextCodec.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class CourseLibraryFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeCourseLists();
        m_tree.MakeFolder("data");
    }
    void TearDown() override { FreeCourseLists(); }

    // A chapter folder with a presentation file titled title.
    void MakeChapter(const std::string& relative, const std::string& title)
    {
        m_tree.WriteFile(relative + "/Flarebox/Data/tavroPresentation.xml",
                         "<?xml version=\"1.0\"?><presentation><properties><presentationtitle>" + title +
                             "</presentationtitle></properties></presentation>");
    }

    std::unique_ptr<CourseInfo> Course(const std::string& name, const std::string& relative, int status = 0)
    {
        auto course = std::make_unique<CourseInfo>();
        course->Name = name;
        course->Path = m_tree.PathOf(relative);
        course->Status = status;
        course->TeacherName = "王老师";
        course->PublishURL = "http://t.cn/x?a=1&b=2";
        course->CreateTime = "2015-03-07 09:05:02";
        course->LastModTime = "2015-03-08 10:00:00";
        return course;
    }

    void WriteLibrary(const std::string& body)
    {
        // The file holds GBK (GB18030) bytes, as the program writes it.
        m_tree.WriteFile("data/courses.xml",
                         CTextCodec::Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + body));
    }

    std::string CourseElement(const std::string& relative, const std::string& status, const std::string& chapters = "")
    {
        return "<Course><Name>c</Name><Path>" + m_tree.PathOf(relative) + "</Path><Status>" + status +
               "</Status><Chapters>" + chapters + "</Chapters></Course>";
    }

    void Load() { CCourseLibraryFile::Load(m_tree.PathOf("data")); }

    CTempTree m_tree;
};

TEST_F(CourseLibraryFileTest, RoundTripsBothListsInGbkBytes)
{
    MakeChapter("单章节/数学/001", "数学");
    MakeChapter("多章节/物理\xF0\x9F\x98\x80/002", "力学");
    g_SingCourseList.push_back(Course("数学", "单章节/数学", 3));
    auto multi = Course("物理\xF0\x9F\x98\x80", "多章节/物理\xF0\x9F\x98\x80", 1);
    multi->Chapters.push_back(
        std::make_unique<ChapterInfo>(ChapterInfo{"第二章 力学", m_tree.PathOf("多章节/物理\xF0\x9F\x98\x80/002")}));
    g_MultiCourseList.push_back(std::move(multi));
    ASSERT_TRUE(CCourseLibraryFile::Save(m_tree.PathOf("data")));

    std::string bytes = ReadFileText(m_tree.PathOf("data/courses.xml"));
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "<?xml version=\"1.0\" encoding=\"GB2312\"?>");
    EXPECT_NE(bytes.find("<Name>\xCA\xFD\xD1\xA7</Name>"), std::string::npos) << "GBK bytes of the name";
    EXPECT_NE(bytes.find("<Status>2</Status>"), std::string::npos) << "a running publish is stored as failed";
    EXPECT_NE(bytes.find("\t\t<Course>\n\t\t\t<Name>"), std::string::npos);

    FreeCourseLists();
    Load();
    ASSERT_EQ(g_SingCourseList.size(), 1u);
    const CourseInfo& single = *g_SingCourseList[0];
    EXPECT_EQ(single.Name, "数学");
    EXPECT_EQ(single.Status, 3);
    EXPECT_EQ(single.Publishing, 3);
    EXPECT_EQ(single.PublishURL, "http://t.cn/x?a=1&b=2");
    EXPECT_EQ(single.TeacherName, "王老师");
    EXPECT_EQ(single.CreateTime, "2015-03-07 09:05:02");
    EXPECT_EQ(single.LastModTime, "2015-03-08 10:00:00");
    EXPECT_TRUE(single.Expanded);
    ASSERT_EQ(single.Chapters.size(), 1u);
    EXPECT_EQ(single.Chapters[0]->Name, "数学");

    ASSERT_EQ(g_MultiCourseList.size(), 1u);
    const CourseInfo& loaded = *g_MultiCourseList[0];
    EXPECT_EQ(loaded.Name, "物理\xF0\x9F\x98\x80") << "a name outside GBK survives";
    EXPECT_EQ(loaded.Status, 2);
    EXPECT_EQ(loaded.Publishing, 2);
    ASSERT_EQ(loaded.Chapters.size(), 1u);
    EXPECT_EQ(loaded.Chapters[0]->Name, "第二章 力学") << "stored chapter names are kept";
}

TEST_F(CourseLibraryFileTest, MapsStoredStatusToStatusAndRowState)
{
    struct Case
    {
        const char* Stored;
        int Status;
        int Publishing;
    };
    const Case cases[] = {{"0", 0, 0}, {"1", 1, 0},  {"2", 2, 2},   {"3", 3, 3},  {"4", 4, 2},
                          {"7", 0, 0}, {"-1", 0, 0}, {"0x3", 3, 3}, {"abc", 0, 0}};
    m_tree.MakeFolder("course");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        WriteLibrary("<CourseList><SingCourseList>" + CourseElement("course", c.Stored) +
                     "</SingCourseList><MultiCourseList/></CourseList>");
        Load();
        ASSERT_EQ(g_SingCourseList.size(), 1u);
        EXPECT_EQ(g_SingCourseList[0]->Status, c.Status);
        EXPECT_EQ(g_SingCourseList[0]->Publishing, c.Publishing);
    }
}

TEST_F(CourseLibraryFileTest, RebuildsSingleChapterCoursesFromNumberedFoldersOnly)
{
    // Created in this order on purpose: the listing order must not matter.
    MakeChapter("course/010", "第十讲");
    m_tree.MakeFolder("course/model");
    MakeChapter("course/001", "第一讲");
    MakeChapter("course/001_backup", "备份");
    m_tree.MakeFolder("course/002"); // no presentation file
    WriteLibrary("<CourseList><SingCourseList>" +
                 CourseElement("course", "0", "<Chapter><Name>stale</Name><Path>/x</Path></Chapter>") +
                 CourseElement("gone", "0") + "</SingCourseList><MultiCourseList/></CourseList>");
    Load();

    ASSERT_EQ(g_SingCourseList.size(), 1u) << "a course whose folder is gone is dropped";
    const auto& chapters = g_SingCourseList[0]->Chapters;
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0]->Name, "第一讲");
    EXPECT_EQ(chapters[0]->Path, m_tree.PathOf("course/001"));
    EXPECT_EQ(chapters[1]->Name, "第十讲");
    EXPECT_EQ(chapters[1]->Path, m_tree.PathOf("course/010"));
}

TEST_F(CourseLibraryFileTest, MultiChapterCoursesKeepStoredChaptersThatStillExist)
{
    MakeChapter("multi/001", "从文件");
    MakeChapter("multi/002", "第二");
    m_tree.MakeFolder("multi/003"); // folder without presentation file
    std::string stored = "<Chapter><Name>二</Name><Path>" + m_tree.PathOf("multi/002") + "</Path></Chapter>" +
                         "<Chapter><Name>三</Name><Path>" + m_tree.PathOf("multi/003") + "</Path></Chapter>" +
                         "<Chapter><Name>四</Name><Path>" + m_tree.PathOf("multi/004") + "</Path></Chapter>";
    m_tree.MakeFolder("empty-chapters");
    MakeChapter("empty-chapters/001", "重建");
    WriteLibrary("<CourseList><SingCourseList/><MultiCourseList>" + CourseElement("multi", "0", stored) +
                 CourseElement("empty-chapters", "0") + "</MultiCourseList></CourseList>");
    Load();

    ASSERT_EQ(g_MultiCourseList.size(), 2u);
    ASSERT_EQ(g_MultiCourseList[0]->Chapters.size(), 1u);
    EXPECT_EQ(g_MultiCourseList[0]->Chapters[0]->Name, "二");
    ASSERT_EQ(g_MultiCourseList[1]->Chapters.size(), 1u);
    EXPECT_EQ(g_MultiCourseList[1]->Chapters[0]->Name, "重建");
}

TEST_F(CourseLibraryFileTest, ReadsTheOlderFormatAsSingleChapterCourses)
{
    m_tree.MakeFolder("a");
    m_tree.MakeFolder("b");
    g_MultiCourseList.push_back(Course("stale", "a"));
    WriteLibrary("<CourseList>" + CourseElement("a", "3") + CourseElement("b", "0") + "</CourseList>");
    Load();
    EXPECT_EQ(g_SingCourseList.size(), 2u);
    EXPECT_TRUE(g_MultiCourseList.empty());
}

TEST_F(CourseLibraryFileTest, KeepsAMalformedLibraryAsideInsteadOfLosingIt)
{
    m_tree.MakeFolder("a");
    g_SingCourseList.push_back(Course("stale", "a"));
    WriteLibrary("<CourseList><SingCourseList>" + CourseElement("a", "0"));
    Load();
    EXPECT_TRUE(g_SingCourseList.empty());
    EXPECT_FALSE(fs::exists(m_tree.PathOf("data/courses.xml")));
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(m_tree.PathOf("data")))
        keptAside |= entry.path().filename().string().rfind("courses.xml.broken-", 0) == 0;
    EXPECT_TRUE(keptAside);

    // A missing file is no failure worth keeping: the lists are just empty.
    Load();
    EXPECT_TRUE(g_SingCourseList.empty());
}

} // namespace
