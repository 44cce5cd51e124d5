// A whole edit through the real program: a chapter recorded by the screen
// recorder and a camera recording made like the camera recorder's, the
// editor driven only through its posted commands, then the save, the
// restore and a save that cannot write its backup.
#include "trimmer/app/TrimmerApp.h"
#include "trimmer/app/tests/EditE2eChapter.h"
#include "trimmer/media/MediaProbe.h"
#include "trimmer/media/tests/ChapterFixture.h"
#include "trimmer/ui/TrimmerDlg.h"

#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/system/tests/ServicesTestSupport.h"
#include "framework/window/MessageBoxLog.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

struct SCut
{
    int start;
    int end;
};
// Two ranges, reached by one-second steps from 00:00:00.
constexpr SCut CUTS[] = {{4, 8}, {14, 19}};

double ProbedDuration(const std::string& path)
{
    std::string output;
    RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path},
               &output);
    return std::atof(output.c_str());
}

std::string StreamTypes(const std::string& path)
{
    std::string output;
    RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "default=nw=1:nk=1", path},
               &output);
    return output;
}

std::string DecodeErrors(const std::string& path)
{
    std::string output;
    const int status = RunProgram({"ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"}, &output);
    return status == 0 ? output : "exit " + std::to_string(status) + ": " + output;
}

std::string FrameDigest(const std::string& path, double seconds)
{
    std::string output;
    RunProgram(
        {"ffmpeg", "-v", "error", "-ss", std::to_string(seconds), "-i", path, "-frames:v", "1", "-f", "md5", "-"},
        &output);
    return output;
}

// The operation records matching pattern that the editor wrote into its
// log, in order.
std::vector<std::string> LoggedOperations(const std::string& logFolder, const std::string& pattern)
{
    std::vector<std::string> operations;
    std::error_code ignored;
    const std::regex operation(pattern);
    for (const auto& entry : fs::directory_iterator(logFolder, ignored)) {
        if (entry.path().filename().string().rfind("log_", 0) != 0 || !entry.is_regular_file()) {
            continue;
        }
        const std::string text = ReadFileText(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), operation); it != std::sregex_iterator(); ++it) {
            operations.push_back(it->str());
        }
    }
    return operations;
}

std::vector<std::string> LoggedCuts(const std::string& logFolder)
{
    return LoggedOperations(logFolder, "Oper:<<Cut>>Start:<<[0-9]+>>End:<<[0-9]+>>");
}

// The slide list's node records (adds and renames), up to their ids.
std::vector<std::string> LoggedNodeEdits(const std::string& logFolder)
{
    return LoggedOperations(logFolder, "Oper:<<(Add|Modify)>>[^\\n]*?ID:<<[0-9]*>>");
}

class TrimmerEditE2eTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One recorded chapter for the whole suite: the test run's fixture,
        // or one of its own (half a minute) when the program runs alone.
        g_chapter = RecordedEditE2eChapter();
        if (!g_chapter.empty()) {
            return;
        }
        g_ownChapter = new CTempTree();
        std::string error;
        ASSERT_TRUE(RecordEditE2eChapter(g_ownChapter->Root(), &error)) << error;
        g_chapter = g_ownChapter->Root();
    }
    static void TearDownTestSuite()
    {
        delete g_ownChapter;
        g_ownChapter = nullptr;
        g_chapter.clear();
    }

    void SetUp() override
    {
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        ASSERT_TRUE(m_stub.IsRunning());
        EnsureApplication();
    }

    std::vector<std::string> Environment() const
    {
        const char* path = std::getenv("PATH");
        const char* display = std::getenv("DISPLAY");
        std::vector<std::string> environment = {
            "HOME=" + m_tree.PathOf("home"),
            "XDG_DATA_HOME=" + m_tree.PathOf("home/.local/share"),
            "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
            "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
            "LC_ALL=C.UTF-8",
            std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLog(),
            "TAVRO_STATISTICS=" + m_stub.BaseUrl(),
            std::string(trimmer::CTrimmerApp::INTERVAL_VARIABLE) + "=1000",
            "TAVRO_LIBVLC_ARGS=--aout=dummy",
        };
        // The test's window-message namespace, so the editor is reached (and
        // reaches the test's Lectern window) only within this run.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TAVRO_IPC_NAMESPACE"}) {
            if (const char* value = std::getenv(name)) {
                environment.push_back(std::string(name) + "=" + value);
            }
        }
        if (display != nullptr) {
            environment.push_back(std::string("DISPLAY=") + display);
        } else {
            environment.push_back("QT_QPA_PLATFORM=offscreen");
        }
        const std::vector<std::string> inherited = InheritedTestVariables();
        environment.insert(environment.begin(), inherited.begin(), inherited.end());
        return environment;
    }

    std::string BoxLog() const { return m_tree.PathOf("boxes.txt"); }
    std::string LogFolder() const { return m_tree.PathOf("home/.local/share/Tavro/log"); }
    std::string BufferFile() const
    {
        return m_tree.PathOf("home/.local/share/Tavro/") + trimmer::CTrimmerApp::BUFFER_FILE_NAME;
    }
    static bool EditorIsThere() { return CRemoteWindow::FindWindow(trimmer::CTrimmerDlg::CAPTION).has_value(); }

    // Copies the recorded chapter to course/<name>; its data folder text.
    std::string MakeChapter(const std::string& course)
    {
        m_tree.MakeFolder(course);
        fs::copy(g_chapter + "/001", m_tree.PathOf(course + "/001"), fs::copy_options::recursive);
        return m_tree.PathOf(course + "/001/Flarebox/Data/");
    }

    // Posts a command to the editor and gives the players time to follow.
    static void Post(const char* command)
    {
        ASSERT_EQ(RunProgram({TAVRO_IPC_SEND, "--post", trimmer::CTrimmerDlg::CAPTION, command}), 0) << command;
        std::this_thread::sleep_for(600ms);
    }
    // Steps forward from the current second to the target second.
    static void StepTo(int& second, int target)
    {
        for (; second < target; ++second) {
            Post("0x402");
        }
    }
    void MakeCuts(const std::vector<SCut>& cuts, int& second)
    {
        for (const SCut& cut : cuts) {
            StepTo(second, cut.start);
            Post("0x1004");
            StepTo(second, cut.end);
            Post("0x1005");
            const size_t before = LoggedCuts(LogFolder()).size();
            Post("0x1006");
            ASSERT_TRUE(WaitFor([&] { return LoggedCuts(LogFolder()).size() > before; }, 10s))
                << "no cut was made; boxes: " << ReadFileText(BoxLog());
        }
    }
    // Types a title into the slide list's open rename edit through the X
    // keyboard (its text replaced), presses Enter and waits for the node's
    // record in the editor's log.
    void TypeTitle(const std::string& title)
    {
        const size_t before = LoggedNodeEdits(LogFolder()).size();
        // The editor's window takes the keyboard focus; the edit has the
        // focus inside it.
        ASSERT_EQ(
            RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^ 岚桥课件编辑器 $", "windowfocus", "--sync"}),
            0);
        ASSERT_EQ(RunProgram({"xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"}), 0);
        ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "40", title}), 0);
        ASSERT_EQ(RunProgram({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(WaitFor([&] { return LoggedNodeEdits(LogFolder()).size() > before; }, 10s))
            << "the title " << title << " was not committed";
    }
    // Runs the event loop (the test's Lectern window) until the editor ends.
    static std::optional<int> WaitServing(CTestChildProcess& editor, std::chrono::seconds limit)
    {
        RunEventLoopUntil([&] { return editor.Wait(0ms).has_value(); }, static_cast<int>(limit.count() * 1000));
        return editor.Wait(0ms);
    }
    bool StubGot(const std::string& eventName)
    {
        for (const Json::Value& entry : m_stub.RequestLog()) {
            if (entry["endpoint"].asString() == "statistics" &&
                entry["rawQuery"].asString().find("%22" + eventName + "%22") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    static std::string g_chapter;   // the folder holding the recorded chapter 001
    static CTempTree* g_ownChapter; // when the program recorded it itself
    CTempTree m_tree;
    CCloudStubProcess m_stub;
};

std::string TrimmerEditE2eTest::g_chapter;
CTempTree* TrimmerEditE2eTest::g_ownChapter = nullptr;

TEST_F(TrimmerEditE2eTest, AWholeEditIsSavedThenRestoredAndAFailedSaveChangesNothing)
{
    ASSERT_FALSE(EditorIsThere()) << "another editor of this user is running";
    const std::string data = MakeChapter("course");
    const std::string chapter = m_tree.PathOf("course/001");
    const auto original = TreeContents(chapter);
    const double screenBefore = ProbedDuration(data + "screen.mp4");
    const double cameraBefore = ProbedDuration(data + "video.mp4");

    // Lectern's window, as the editor finds it.
    CRecordingReceiver lectern;
    CWindowEndpoint endpoint(trimmer::CTrimmerDlg::LECTERN_CAPTION, lectern);
    ASSERT_TRUE(endpoint.Accept(WM_COPYDATA));
    ASSERT_TRUE(endpoint.Listen());

    CTestChildProcess editor;
    ASSERT_TRUE(editor.Start({TRIMMER_PROGRAM, data}, Environment(), m_tree.PathOf("editor.txt")));
    ASSERT_TRUE(WaitFor(EditorIsThere, 30s));
    int playSecond = 0;
    ASSERT_NO_FATAL_FAILURE(MakeCuts({std::begin(CUTS), std::end(CUTS)}, playSecond));
    // The slide at 00:00:25 renamed, a new node at 00:00:27.
    StepTo(playSecond, 25);
    Post("0x1003");
    ASSERT_NO_FATAL_FAILURE(TypeTitle("Summary"));
    StepTo(playSecond, 27);
    Post("0x1001");
    ASSERT_NO_FATAL_FAILURE(TypeTitle("Extra"));
    ASSERT_EQ(LoggedNodeEdits(LogFolder()),
              (std::vector<std::string>{
                  "Oper:<<Modify>>Item:<<4>>Time:<<00:00:25>>From:<<$$第五页$$>>To:<<$$Summary$$>>ID:<<5>>",
                  "Oper:<<Add>>Item:<<5>>Time:<<00:00:27>>Connent:<<$$Extra$$>>ID:<<0>>"}));
    std::vector<std::string> expectedCuts;
    for (const SCut& cut : CUTS) {
        expectedCuts.push_back("Oper:<<Cut>>Start:<<" + std::to_string(cut.start) + ">>End:<<" +
                               std::to_string(cut.end) + ">>");
    }
    ASSERT_EQ(LoggedCuts(LogFolder()), expectedCuts);
    ASSERT_EQ(RunProgram({TAVRO_IPC_SEND, "--post", trimmer::CTrimmerDlg::CAPTION, "0x1009"}), 0);
    EXPECT_EQ(WaitServing(editor, 120s), 0) << ReadFileText(m_tree.PathOf("editor.txt"));

    // The recordings lost exactly the cuts and are whole.
    double cut = 0;
    for (const SCut& range : CUTS) {
        cut += range.end - range.start;
    }
    EXPECT_NEAR(ProbedDuration(data + "screen.mp4"), screenBefore - cut, 0.05);
    EXPECT_NEAR(ProbedDuration(data + "video.mp4"), cameraBefore - cut, 0.05);
    EXPECT_EQ(StreamTypes(data + "screen.mp4"), "video\n");
    EXPECT_EQ(StreamTypes(data + "video.mp4"), "video\naudio\n");
    EXPECT_EQ(DecodeErrors(data + "screen.mp4"), "");
    EXPECT_EQ(DecodeErrors(data + "video.mp4"), "");
    // Just after the first cut point the picture is the one at that cut's end.
    EXPECT_EQ(FrameDigest(data + "screen.mp4", CUTS[0].start),
              FrameDigest(chapter + "_backup/Flarebox/Data/screen.mp4", CUTS[0].end));
    EXPECT_EQ(ReadFileText(data + "tavroPresentation.xml"),
              ReadFileText(std::string(TRIMMER_GOLDEN_DIR) + "/edit-e2e-presentation.xml"));
    EXPECT_TRUE(TreeContents(chapter + "_backup") == original) << "the backup is not the chapter before the save";
    EXPECT_EQ(ReadFileText(BoxLog()), "保存成功\t课件裁剪完成！\n");
    ASSERT_EQ(lectern.Messages.size(), 1u);
    EXPECT_EQ(lectern.Messages[0].Message, static_cast<UINT>(WM_COPYDATA));
    EXPECT_EQ(lectern.Messages[0].DwData, 0u);
    EXPECT_EQ(lectern.Messages[0].Bytes, data + std::string(1, '\0'));
    // The save's event went out during the save, or waits in the buffer file.
    const bool sent = StubGot("SaveClicked");
    EXPECT_TRUE(sent || ReadFileText(BufferFile()).find("SaveClicked") != std::string::npos);

    // A second editor on the saved chapter: its restore brings the backup back.
    fs::remove(BoxLog());
    CTestChildProcess second;
    ASSERT_TRUE(second.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 30s));
    // Its first tick sends what the first editor left in the buffer.
    EXPECT_TRUE(RunEventLoopUntil([&] { return StubGot("SaveClicked"); }, 20000));
    Post("0x408");
    EXPECT_EQ(WaitServing(second, 60s), 0);
    EXPECT_TRUE(TreeContents(chapter) == original) << "the chapter is not the backup";
    EXPECT_FALSE(fs::exists(BoxLog()));
    EXPECT_EQ(lectern.Messages.size(), 1u);
}

TEST_F(TrimmerEditE2eTest, ASaveThatCannotWriteItsBackupLeavesTheChapterAndTheEditorAnswers)
{
    ASSERT_FALSE(EditorIsThere()) << "another editor of this user is running";
    const std::string data = MakeChapter("readonly");
    const std::string chapter = m_tree.PathOf("readonly/001");
    const auto original = TreeContents(chapter);
    CReadOnlyFolder readOnly(m_tree.PathOf("readonly"));
    ASSERT_TRUE(readOnly.Active());

    CTestChildProcess editor;
    ASSERT_TRUE(editor.Start({TRIMMER_PROGRAM, data}, Environment()));
    ASSERT_TRUE(WaitFor(EditorIsThere, 30s));
    int playSecond = 0;
    ASSERT_NO_FATAL_FAILURE(MakeCuts({{2, 4}}, playSecond));
    Post("0x1009");
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLog()).empty(); }, 30s));
    EXPECT_EQ(ReadFileText(BoxLog()), "保存失败\t课件处理失败，原课程没有改动\n");
    // Still there and answering.
    EXPECT_EQ(RunProgram({TAVRO_IPC_SEND, trimmer::CTrimmerDlg::CAPTION, "0x402"}), 0);
    EXPECT_FALSE(editor.Wait(0ms).has_value());
    editor.Signal(SIGTERM);
    EXPECT_EQ(editor.Wait(30s), 0);
    readOnly.Release();
    EXPECT_TRUE(TreeContents(chapter) == original) << "the chapter changed";
    EXPECT_FALSE(fs::exists(m_tree.PathOf("readonly/001_backup")));
    EXPECT_FALSE(fs::exists(m_tree.PathOf("readonly/001_backup.tmp")));
    // The events of the close are in the buffer file once the program has ended.
    const std::string buffered = ReadFileText(BufferFile());
    EXPECT_NE(buffered.find("\"AppClose\""), std::string::npos) << buffered;
}

} // namespace
