#include "lectern/core/SettingsFile.h"

#include "lectern/core/LecternGlobals.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        m_tree.MakeFolder("data");
        m_tree.MakeFolder("program");
        m_tree.MakeFolder("home");
        ::setenv("HOME", m_tree.PathOf("home").c_str(), 1);
    }
    void TearDown() override { ResetSettings(); }

    void WriteConfig(const std::string& body)
    {
        m_tree.WriteFile("data/config.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    }
    void Load() { CSettingsFile::Load(m_tree.PathOf("data"), m_tree.PathOf("program")); }

    CTempTree m_tree;
};

TEST_F(SettingsFileTest, SavesTheFixedTreeAndReadsEveryValueBack)
{
    g_SavePath = "/home/u/我的课程/";
    g_SingCourseDir = "/home/u/我的课程/单章节/数学";
    g_SingChapterDir = "/home/u/我的课程/单章节/数学/001";
    g_SingCourseName = "数学";
    g_SingChapterName = "第一讲";
    g_MultiCourseDir = "/m";
    g_MultiChapterDir = "/m/002";
    g_MultiCourseName = "物理 & <化学>";
    g_MultiChapterName = "第二讲";
    g_TeacherName = "王老师";
    g_VideoDev = "Integrated Camera";
    g_AudioDev = "内置麦克风";
    g_Style = 1;
    g_StartCount = 7;
    g_ShowShortcut = 1;
    g_ShowQuitConfirm = 0;
    ASSERT_TRUE(CSettingsFile::Save(m_tree.PathOf("data")));

    std::string text = ReadFileText(m_tree.PathOf("data/config.xml"));
    EXPECT_EQ(text.substr(0, text.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_NE(text.find("<config>\n\t<course>\n\t\t<SingCourse>\n\t\t\t<SavePath>/home/u/我的课程/</SavePath>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\t<Style>1</Style>\n\t</course>\n\t<media>"), std::string::npos) << text;

    ResetSettings();
    Load();
    EXPECT_EQ(g_SavePath, "/home/u/我的课程/");
    EXPECT_EQ(g_SingCourseDir, "/home/u/我的课程/单章节/数学");
    EXPECT_EQ(g_SingChapterDir, "/home/u/我的课程/单章节/数学/001");
    EXPECT_EQ(g_SingCourseName, "数学");
    EXPECT_EQ(g_SingChapterName, "第一讲");
    EXPECT_EQ(g_MultiCourseDir, "/m");
    EXPECT_EQ(g_MultiChapterDir, "/m/002");
    EXPECT_EQ(g_MultiCourseName, "物理 & <化学>");
    EXPECT_EQ(g_MultiChapterName, "第二讲");
    EXPECT_EQ(g_TeacherName, "王老师");
    EXPECT_EQ(g_VideoDev, "Integrated Camera");
    EXPECT_EQ(g_AudioDev, "内置麦克风");
    EXPECT_EQ(g_Style, 1);
    EXPECT_EQ(g_StartCount, 7);
    EXPECT_EQ(g_ShowShortcut, 1);
    EXPECT_EQ(g_ShowQuitConfirm, 0);
}

TEST_F(SettingsFileTest, ParsesSwitchesAndNumbersLikeTheStoredFilesExpect)
{
    struct Case
    {
        const char* Text;
        int AsSwitch;
        int AsNumber;
    };
    const Case cases[] = {
        {"true", 1, 0},  {"2", 0, 2},   {"1", 1, 1},    {"Yes", 1, 0},
        {"0x10", 0, 16}, {"abc", 0, 0}, {" -5", 0, -5}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteConfig(std::string("<config><course><SingCourse/><Style>") + c.Text +
                    "</Style></course><setting><StartCount>" + c.Text + "</StartCount><ShowShortcut>" + c.Text +
                    "</ShowShortcut><ShowQuitConfirm>" + c.Text + "</ShowQuitConfirm></setting></config>");
        Load();
        EXPECT_EQ(g_Style, c.AsSwitch);
        EXPECT_EQ(g_ShowShortcut, c.AsSwitch);
        EXPECT_EQ(g_ShowQuitConfirm, c.AsSwitch);
        EXPECT_EQ(g_StartCount, c.AsNumber);
    }
}

TEST_F(SettingsFileTest, ReadsTheOlderFormatAndAFileWithoutTheSecondSection)
{
    g_MultiCourseName = "stale";
    WriteConfig("<config><course><SavePath>/old/</SavePath><CourseDir>/old/c</CourseDir><CourseName>旧课</CourseName>"
                "<TeacherName>李</TeacherName></course></config>");
    Load();
    EXPECT_EQ(g_SavePath, "/old/");
    EXPECT_EQ(g_SingCourseDir, "/old/c");
    EXPECT_EQ(g_SingCourseName, "旧课");
    EXPECT_EQ(g_TeacherName, "李");
    EXPECT_EQ(g_MultiCourseName, "") << "a missing value replaces the old one";

    WriteConfig("<config><course><SingCourse><SavePath>/kept/</SavePath></SingCourse></course></config>");
    Load();
    EXPECT_EQ(g_SavePath, "/kept/");
}

TEST_F(SettingsFileTest, TheSecondSectionsSavePathWinsAndItsTeacherNameIsNotRead)
{
    WriteConfig("<config><course><SingCourse><SavePath>/one/</SavePath><TeacherName>李</TeacherName></SingCourse>"
                "<MultiCourse><SavePath>/two/</SavePath><CourseDir>/two/c</CourseDir><TeacherName>王</TeacherName>"
                "</MultiCourse></course></config>");
    Load();
    EXPECT_EQ(g_SavePath, "/two/");
    EXPECT_EQ(g_MultiCourseDir, "/two/c");
    EXPECT_EQ(g_SingCourseDir, "");
    EXPECT_EQ(g_TeacherName, "李");
}

TEST_F(SettingsFileTest, UsesTheInstallersMarkerOnceWhenThereIsNoFile)
{
    m_tree.WriteFile("program/SavePath", "  /srv/courses \r\nsecond line\n");
    Load();
    EXPECT_EQ(g_SavePath, "/srv/courses/");
    EXPECT_FALSE(fs::exists(m_tree.PathOf("program/SavePath")));

    // Without marker the default lies below the home folder.
    g_SavePath.clear();
    Load();
    EXPECT_EQ(g_SavePath, m_tree.PathOf("home/我的课程/"));

    // An empty marker is ignored (and still used up).
    m_tree.WriteFile("data/SavePath", " \n");
    Load();
    EXPECT_EQ(g_SavePath, m_tree.PathOf("home/我的课程/"));
    EXPECT_FALSE(fs::exists(m_tree.PathOf("data/SavePath")));
}

TEST_F(SettingsFileTest, KeepsAMalformedFileAsideAndStartsFromDefaults)
{
    WriteConfig("<config><course><SingCourse><SavePath>/x/</SavePath>");
    g_TeacherName = "before";
    Load();
    EXPECT_EQ(g_TeacherName, "");
    EXPECT_EQ(g_SavePath, m_tree.PathOf("home/我的课程/"));
    EXPECT_FALSE(fs::exists(m_tree.PathOf("data/config.xml")));
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(m_tree.PathOf("data")))
        asideCount += entry.path().filename().string().rfind("config.xml.broken-", 0) == 0;
    EXPECT_EQ(asideCount, 1);
}

} // namespace
