// The clip editor as Lectern starts it: a private XDG tree, Qt's offscreen
// platform, message boxes answered into a file, usage events aimed at a
// loopback port nobody serves. Its window is reached through its caption.
#include "trimmer/app/TrimmerApp.h"
#include "trimmer/media/ChapterSave.h"
#include "trimmer/media/Clips.h"
#include "trimmer/media/InterruptedSave.h"
#include "trimmer/media/tests/ChapterFixture.h"
#include "trimmer/model/FormatNowTime.h"
#include "trimmer/model/XML.h"
#include "trimmer/ui/TrimmerDlg.h"

#include "framework/system/RemoteWindow.h"
#include "framework/system/TimeText.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const char* const PRESENTATION =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
    "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
    "<presentationtitle><![CDATA[第一讲]]></presentationtitle></properties><slides>"
    "<slide id=\"1\"><title><![CDATA[开始]]></title><time>00:00:00</time></slide></slides></presentation>\n";

// Every file and folder below root with its size and modification time.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, ignored)) {
        struct stat info
        {
        };
        ::lstat(entry.path().c_str(), &info);
        files[entry.path().string()] = std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
                                       std::to_string(info.st_mtim.tv_nsec);
    }
    return files;
}

std::string LogText(const std::string& folder)
{
    std::string text;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().rfind("log_", 0) == 0 && entry.is_regular_file()) {
            text += ReadFileText(entry.path().string());
        }
    }
    return text;
}

class TrimmerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
    }

    std::vector<std::string> Environment() const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> environment = {
            "HOME=" + m_tree.PathOf("home"),
            "XDG_DATA_HOME=" + m_tree.PathOf("home/.local/share"),
            "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
            "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
            "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=offscreen",
            std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLog(),
            "TAVRO_STATISTICS=http://127.0.0.1:9",
            "TAVRO_LIBVLC_ARGS=--aout=dummy",
        };
        const std::vector<std::string> inherited = InheritedTestVariables();
        environment.insert(environment.begin(), inherited.begin(), inherited.end());
        return environment;
    }

    std::string BoxLog() const { return m_tree.PathOf("boxes.txt"); }
    std::string LogFolder() const { return m_tree.PathOf("home/.local/share/Tavro/log"); }
    // A chapter with its presentation file; the data folder with its final "/".
    std::string MakeChapter(const std::string& chapter) const
    {
        m_tree.WriteFile(chapter + "/Flarebox/Data/tavroPresentation.xml", PRESENTATION);
        return m_tree.PathOf(chapter + "/Flarebox/Data/");
    }
    static bool EditorIsThere() { return CRemoteWindow::FindWindow(trimmer::CTrimmerDlg::CAPTION).has_value(); }

    CTempTree m_tree;
};

TEST_F(TrimmerProgramTest, ASecondEditorSaysSoAndEndsWhileTheFirstKeepsRunning)
{
    ASSERT_FALSE(EditorIsThere()) << "another editor of this user is running";
    const std::string data = MakeChapter("course/001");
    CTestChildProcess first;
    ASSERT_TRUE(first.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 20s));

    CTestChildProcess second;
    ASSERT_TRUE(second.Start({TRIMMER_PROGRAM, data}, Environment()));
    EXPECT_EQ(second.Wait(20s), 0);
    EXPECT_EQ(ReadFileText(BoxLog()), std::string("Trimmer\t") + trimmer::CTrimmerApp::ALREADY_RUNNING_TEXT + "\n");
    EXPECT_TRUE(EditorIsThere());
    EXPECT_FALSE(first.Wait(0ms).has_value());

    // The end of the session closes it without a question.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(20s), 0);
    EXPECT_FALSE(EditorIsThere());
    EXPECT_EQ(ReadFileText(BoxLog()).find("退出提示"), std::string::npos);
}

TEST_F(TrimmerProgramTest, WithoutAChapterToOpenTheProgramEndsSilentlyAndTouchesNothing)
{
    ASSERT_FALSE(EditorIsThere());
    m_tree.WriteFile("nofile/001/Flarebox/Data/screen.mp4", "x");
    m_tree.WriteFile("broken/001/Flarebox/Data/tavroPresentation.xml", "<presentation><slides>");
    MakeChapter("layout/001");
    m_tree.MakeFolder("home/Flarebox/Data");
    m_tree.WriteFile("home/Flarebox/Data/tavroPresentation.xml", PRESENTATION);
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        bool xmlFailure;
    };
    const Case cases[] = {
        {"no argument", {}, false},
        {"a missing folder", {m_tree.PathOf("missing/001/Flarebox/Data/")}, false},
        {"no presentation file", {m_tree.PathOf("nofile/001/Flarebox/Data/")}, true},
        {"a broken presentation file", {m_tree.PathOf("broken/001/Flarebox/Data/")}, true},
        {"not the Flarebox/Data layout", {m_tree.PathOf("layout/001/Flarebox/")}, false},
        {"the home folder as the chapter", {m_tree.PathOf("home/Flarebox/Data/")}, false},
    };
    const auto before = Snapshot(m_tree.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {TRIMMER_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const std::string output = m_tree.PathOf("output.txt");
        CTestChildProcess editor;
        ASSERT_TRUE(editor.Start(argv, Environment(), output));
        EXPECT_EQ(editor.Wait(10s), 0);
        const std::string printed = ReadFileText(output);
        fs::remove(output);
        EXPECT_EQ(printed.find("load xml file failure") != std::string::npos, c.xmlFailure) << printed;
        EXPECT_FALSE(EditorIsThere());
    }
    EXPECT_FALSE(fs::exists(BoxLog()));
    // The chapters are as they were; only the program's own folders (its
    // log, its lock) are new.
    const auto chapters = [&](std::map<std::string, std::string> files) {
        for (auto it = files.begin(); it != files.end();) {
            const bool own = it->first == m_tree.PathOf("home") ||
                             it->first.rfind(m_tree.PathOf("home/.local"), 0) == 0 ||
                             it->first.rfind(m_tree.PathOf("run"), 0) == 0;
            it = own ? files.erase(it) : std::next(it);
        }
        return files;
    };
    EXPECT_EQ(chapters(Snapshot(m_tree.Root())), chapters(before));
    EXPECT_EQ(chapters(before).size(), 18u);
}

TEST_F(TrimmerProgramTest, LecternsCloseRequestClosesAnEditorWithoutEditsAndNothingIsWritten)
{
    ASSERT_FALSE(EditorIsThere());
    // A parent folder named like the layout: the chapter is the one before
    // the last "/Flarebox/Data".
    const std::string data = MakeChapter("Flarebox notes/c/001");
    const auto before = Snapshot(m_tree.PathOf("Flarebox notes"));
    CTestChildProcess editor;
    ASSERT_TRUE(editor.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 20s));

    ASSERT_EQ(RunProgram({TAVRO_IPC_SEND, "--post", trimmer::CTrimmerDlg::CAPTION, "0x1410"}), 0);
    EXPECT_EQ(editor.Wait(20s), 0);
    EXPECT_FALSE(EditorIsThere());
    EXPECT_EQ(Snapshot(m_tree.PathOf("Flarebox notes")), before);
    EXPECT_FALSE(fs::exists(m_tree.PathOf("Flarebox notes/c/001_backup")));
    const std::string log = LogText(LogFolder());
    EXPECT_THAT(log, HasSubstr("CTrimmerApp::InitInstance"));
    EXPECT_THAT(log, HasSubstr("Chapter folder: " + m_tree.PathOf("Flarebox notes/c/001") + "\n"));
    EXPECT_THAT(log, HasSubstr("CTrimmerDlg::OnAppCloseRequest"));
    EXPECT_FALSE(fs::exists(BoxLog()));
}

TEST_F(TrimmerProgramTest, OpeningAChapterRollsBackASaveThatStoppedAfterItsFirstRename)
{
    ASSERT_FALSE(EditorIsThere());
    const std::string data = MakeChapter("course/001");
    const std::string chapter = m_tree.PathOf("course/001");
    std::string error;
    ASSERT_TRUE(MakeTestRecordings(data, 6, &error)) << error;
    const auto before = TreeContents(chapter);

    // The save runs in a child process that ends at once, like a crash,
    // after the screen recording was renamed over the original.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        XML model;
        if (!model.LoadFile(data))
            ::_exit(2);
        model.dataFolder = data;
        model.LoadSlideList();
        Clips clips;
        clips.dataFolder = data;
        clips.programFolder = TAVRO_BIN_DIR;
        clips.SetMediaFiles("screen.mp4", "video.mp4");
        CChapterSave save(model, clips);
        save.beforeCommitStep = [](CChapterSave::ECommitStep step) {
            if (step == CChapterSave::ECommitStep::CameraRecording)
                ::_exit(0);
        };
        if (save.Prepare({{1, 2}}) != CChapterSave::EPrepared::Ready || !save.PrepareFiles())
            ::_exit(3);
        save.Commit();
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not reach its fault point";
    ASSERT_TRUE(fs::exists(data + "screen.mp4" + CInterruptedSave::PRESAVE_SUFFIX));
    ASSERT_FALSE(TreeContents(chapter) == before) << "the stopped save changed nothing";

    CTestChildProcess editor;
    ASSERT_TRUE(editor.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 20s));
    EXPECT_TRUE(TreeContents(chapter) == before) << "the chapter is not as before the stopped save";
    editor.Signal(SIGTERM);
    EXPECT_EQ(editor.Wait(20s), 0);
    EXPECT_NE(LogText(LogFolder()).find("Rolled the chapter back to before the interrupted save"), std::string::npos)
        << "the rollback is not logged";
}

// The editor's resident memory in kB (VmRSS), 0 when it cannot be read.
long ResidentKb(pid_t pid)
{
    const std::string status = ReadFileText("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

TEST_F(TrimmerProgramTest, AFloodOfCommandsNeitherGrowsTheEditorNorHoldsBackTheClose)
{
    ASSERT_FALSE(EditorIsThere());
    const std::string data = MakeChapter("course/001");
    std::string error;
    ASSERT_TRUE(MakeTestRecordings(data, 6, &error)) << error;
    CTestChildProcess editor;
    ASSERT_TRUE(editor.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 20s));
    ASSERT_TRUE(WaitFor(
        [&] { return LogText(LogFolder()).find("The players wait at 00:00:00, paused") != std::string::npos; }, 20s))
        << "the players did not start";
    const auto window = CRemoteWindow::FindWindow(trimmer::CTrimmerDlg::CAPTION);
    ASSERT_TRUE(window.has_value());
    const long residentBefore = ResidentKb(editor.Pid());

    // Steps and zooms as fast as one program can post them, for 5 s.
    const UINT flood[] = {0x402, 0x404, 0x401, 0x405};
    long residentPeak = residentBefore;
    size_t posted = 0;
    const auto floodEnd = std::chrono::steady_clock::now() + 5s;
    for (size_t i = 0; i < 2000000 && std::chrono::steady_clock::now() < floodEnd; ++i) {
        if (window->PostMessage(flood[i % 4], 0, 0) == EIpcResult::Ok) {
            ++posted;
        }
        if (i % 500 == 0) {
            residentPeak = std::max(residentPeak, ResidentKb(editor.Pid()));
        }
    }
    ASSERT_GT(posted, 1000u);

    const auto closeStart = std::chrono::steady_clock::now();
    ASSERT_EQ(window->PostMessage(0x1410, 0, 0), EIpcResult::Ok);
    const std::optional<int> status = editor.Wait(2s);
    const auto closeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closeStart).count();
    std::printf("posted %zu commands; resident %ld kB before, %ld kB at most; closed after %lld ms\n", posted,
                residentBefore, residentPeak, static_cast<long long>(closeMs));
    EXPECT_EQ(status, 0) << "the close was held back";
    EXPECT_LT(residentPeak - residentBefore, 32L * 1024) << "kB grown by the flood";
    if (!status.has_value()) {
        editor.Signal(SIGKILL);
        editor.Wait(10s);
    }
}

TEST(FormatNowTimeTest, TheUsageEventTimeIsYearToSecondWithZeros)
{
    std::tm moment{};
    moment.tm_year = 2016 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 9;
    moment.tm_min = 7;
    moment.tm_sec = 3;
    moment.tm_isdst = -1;
    EXPECT_EQ(TimeString(std::mktime(&moment)), "2016-03-05 09:07:03");
    EXPECT_EQ(trimmer::FormatNowTime().size(), 19u);
}

} // namespace
