// The single-chapter course list of the running recorder on an X server: a
// course is watched, handed to the clip editor and reported back as edited;
// a bad rename is refused. Stub programs stand in for the viewer and the clip
// editor and record their argument vectors.
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SettingsFile.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr const char* COURSE = "勾股 定理";

std::string ReadIfThere(const std::string& path)
{
    return fs::exists(path) ? ReadFileText(path) : std::string();
}

class CourseListProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_dataFolder = m_tree.PathOf("home/.local/share/Tavro/");
        m_tree.MakeFolder("home/.local/share/Tavro");
        m_course = m_tree.PathOf("save/单章节/") + COURSE;
        m_tree.MakeFolder("save/单章节/" + std::string(COURSE) + "/001/Flarebox/Data");
        m_tree.MakeFolder("save/单章节/" + std::string(COURSE) + "/navigate");
        // Both stubs write their arguments, one a line, into a file named after themselves.
        const std::string stub = "#!/bin/sh\nout=\"" + m_tree.PathOf("") +
                                 "/$(basename \"$0\").args\"\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                                 "mv \"$out.tmp\" \"$out\"\n";
        for (const std::string& program : {"save/单章节/" + std::string(COURSE) + "/Leafer", std::string("Trimmer")}) {
            m_tree.WriteFile(program, stub);
            ::chmod(m_tree.PathOf(program).c_str(), 0755);
        }

        // The library: one published course.
        ResetSettings();
        g_SavePath = m_tree.PathOf("save/");
        g_VideoDev = "camera";
        auto course = std::make_unique<CourseInfo>();
        course->Name = COURSE;
        course->Path = m_course;
        course->Status = 3;
        course->PublishURL = "http://share.example/1";
        g_SingCourseList.push_back(std::move(course));
        ASSERT_TRUE(CSettingsFile::Save(m_dataFolder));
        ASSERT_TRUE(CCourseLibraryFile::Save(m_dataFolder));
        FreeCourseLists();
        ResetSettings();
    }

    std::vector<std::string> Environment(const std::string& display) const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), display);
        environment.insert(environment.end(),
                           {
                               std::string(CMessageBoxLog::VARIABLE) + "=" + m_tree.PathOf("boxes.txt"),
                               "TAVRO_STATISTICS=http://127.0.0.1:9",
                               "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                               "TAVRO_TRIMMER=" + m_tree.PathOf("Trimmer"),
                           });
        return environment;
    }

    // The colour of a point of the course list (its client coordinates).
    std::string ListPixel(const CXScreen& screen, int x, int y) const
    {
        return screen.Pixel(m_left + 599 + x, m_top + 81 + y, m_tree.PathOf(""));
    }

    // Clicks a point of the course list (its client coordinates).
    void ClickList(int x, int y) const
    {
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(m_left + 599 + x), std::to_string(m_top + 81 + y),
                              "click", "1"}),
                  0);
    }

    int SendReport(const std::string& dwData, const std::string& text) const
    {
        return CTestChildProcess::Run({TAVRO_IPC_SEND, CLecternDlg::CAPTION, "0x4a", dwData, text},
                                      m_tree.PathOf("send.txt"), 10s);
    }

    std::string Library() const { return ReadIfThere(m_dataFolder + "courses.xml"); }

    // Starts the program and waits for its main window on the screen.
    void StartLectern(CTestChildProcess& lectern, const CXScreen& screen)
    {
        ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment(screen.Display())));
        std::string id;
        ASSERT_TRUE(WaitFor([&] { return !(id = screen.WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
        CXScreen::Place place;
        ASSERT_TRUE(WaitFor([&] { return (place = screen.PlaceOf(id)).viewable; }, 10s));
        m_left = place.x;
        m_top = place.y;
    }

    CTempTree m_tree;
    std::string m_dataFolder;
    std::string m_course;
    int m_left = 0;
    int m_top = 0;
};

TEST_F(CourseListProgramTest, WatchCutReportAndABadRename)
{
    ASSERT_FALSE(CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value()) << "another recorder is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR");
    if (screenshots != nullptr)
        fs::create_directories(screenshots);

    CTestChildProcess lectern;
    ASSERT_NO_FATAL_FAILURE(StartLectern(lectern, screen));
    // No camera is chosen on a first start: the media settings open once the
    // window is up; Esc closes them.
    ASSERT_TRUE(screen.DismissWithEscape("系统设置", 20s));

    // Hover, then expand the row and watch the course.
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(m_left + 599 + 100), std::to_string(m_top + 81 + 20)}),
              0);
    if (screenshots != nullptr) {
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/course-list-hover.png"));
    }
    ClickList(100, 20);
    ClickList(110, 60);
    const std::string watched = m_tree.PathOf("Leafer.args");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(watched); }, 10s));
    EXPECT_EQ(ReadFileText(watched), m_course + "/001/Flarebox/index.html\n");
    if (screenshots != nullptr)
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/course-list-expanded.png"));

    ClickList(40, 60);
    const std::string cut = m_tree.PathOf("Trimmer.args");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(cut); }, 10s));
    const std::string dataFolder = m_course + "/001/Flarebox/Data/";
    EXPECT_EQ(ReadFileText(cut), dataFolder + "\n");

    // Reports that are none, or that name no course, change nothing.
    const std::string before = Library();
    ASSERT_NE(before.find("<Status>3</Status>"), std::string::npos);
    EXPECT_EQ(SendReport("1", dataFolder), 0);
    EXPECT_EQ(SendReport("0", m_tree.PathOf("save/单章节/别的/001/Flarebox/Data/")), 0);
    EXPECT_EQ(Library(), before);
    // The editor's report turns the published course into a changed one at once.
    EXPECT_EQ(SendReport("0", dataFolder), 0);
    EXPECT_TRUE(WaitFor([&] { return Library().find("<Status>4</Status>") != std::string::npos; }, 10s)) << Library();

    // A rename to ".." is refused and nothing on disk changes.
    const std::size_t entries = std::distance(fs::directory_iterator(m_tree.PathOf("save/单章节")), {});
    // The menu opens 88 pixels below the row's top at the list's left edge + 217,
    // over the list's empty grey.
    const std::string empty = ListPixel(screen, 217 + 30, 88 + 22);
    ClickList(240, 60);
    ASSERT_TRUE(WaitFor([&] { return ListPixel(screen, 217 + 30, 88 + 22) != empty; }, 10s)) << "no more menu";
    ClickList(217 + 30, 88 + 22);
    // The rename edit, white, covers the row's name.
    ASSERT_TRUE(WaitFor([&] { return ListPixel(screen, 200, 20) == "#ffffff"; }, 10s)) << "no rename edit";
    ASSERT_EQ(RunProgram({"xdotool", "key", "--repeat", "12", "BackSpace", "type", ".."}), 0);
    if (screenshots != nullptr) {
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/course-list-rename.png"));
    }
    ClickList(170 + 25, 56 + 12);
    const std::string refused = "出错\t课程重命名失败，请重新修改\n";
    EXPECT_TRUE(
        WaitFor([&] { return ReadIfThere(m_tree.PathOf("boxes.txt")).find(refused) != std::string::npos; }, 10s))
        << ReadIfThere(m_tree.PathOf("boxes.txt"));
    EXPECT_TRUE(fs::exists(m_course + "/001/Flarebox/Data"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_tree.PathOf("save/单章节")), {}), entries);

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_NE(Library().find("<Status>4</Status>"), std::string::npos);
}

// The multi-chapter style: a course expands into its chapters, and a
// chapter's watch opens that chapter in the course's viewer.
TEST_F(CourseListProgramTest, TheMultiChapterListExpandsACourseAndWatchesAChapter)
{
    ASSERT_FALSE(CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value()) << "another recorder is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const std::string name = "三角 函数";
    const std::string course = m_tree.PathOf("save/多章节/") + name;
    for (const char* chapter : {"001", "002", "003"})
        m_tree.WriteFile("save/多章节/" + name + "/" + chapter + "/Flarebox/Data/tavroPresentation.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties><title><![CDATA[第" +
                             std::string(chapter) + "讲]]></title></properties><slides/></presentation>\n");
    const std::string stub = ReadFileText(m_course + "/Leafer");
    m_tree.WriteFile("save/多章节/" + name + "/Leafer", stub);
    ::chmod((course + "/Leafer").c_str(), 0755);
    ResetSettings();
    g_Style = 1;
    g_SavePath = m_tree.PathOf("save/");
    g_VideoDev = "camera";
    auto info = std::make_unique<CourseInfo>();
    info->Name = name;
    info->Path = course;
    for (const char* chapter : {"001", "002", "003"}) {
        auto part = std::make_unique<ChapterInfo>();
        part->Name = std::string("第") + chapter + "讲";
        part->Path = course + "/" + chapter;
        info->Chapters.push_back(std::move(part));
    }
    g_MultiCourseList.push_back(std::move(info));
    ASSERT_TRUE(CSettingsFile::Save(m_dataFolder));
    ASSERT_TRUE(CCourseLibraryFile::Save(m_dataFolder));
    FreeCourseLists();
    ResetSettings();

    CTestChildProcess lectern;
    ASSERT_NO_FATAL_FAILURE(StartLectern(lectern, screen));
    ASSERT_TRUE(screen.DismissWithEscape("系统设置", 20s));

    // A course comes up expanded: its three chapter rows, in their own
    // grey, stand below it. Watch of the second chapter (248-266 of its row).
    const std::string chapterGrey = ListPixel(screen, 5, 3 * 40 + 20);
    const std::string empty = ListPixel(screen, 5, 4 * 40 + 20);
    EXPECT_NE(chapterGrey, empty);
    ClickList(257, 2 * 40 + 20);
    const std::string watched = m_tree.PathOf("Leafer.args");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(watched); }, 10s));
    EXPECT_EQ(ReadFileText(watched), course + "/002/Flarebox/index.html\n");
    if (const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        fs::create_directories(screenshots);
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(m_left + 599 + 150),
                              std::to_string(m_top + 81 + 2 * 40 + 20)}),
                  0);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/multi-chapter-list-expanded.png"));
    }
    // The arrow of the course row collapses it.
    ClickList(283, 20);
    EXPECT_TRUE(WaitFor([&] { return ListPixel(screen, 5, 3 * 40 + 20) == empty; }, 10s)) << "not collapsed";

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
}

} // namespace
