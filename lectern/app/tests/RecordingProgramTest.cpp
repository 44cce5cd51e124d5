// A whole recording in the running program, driven as a teacher drives it:
// the record button, the course's title, the countdown, F9 twice and F10
// from the desktop, with the virtual camera and microphone, on an X server
// of the test's own.
#include "lectern/app/CourseSettingDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "slideshow/SlideMessage.h"

#include "framework/system/MessageTypes.h"
#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr int SCREEN_WIDTH = 1366;
constexpr int SCREEN_HEIGHT = 768;

// One value of an ffprobe report ("key=value" lines).
std::string ProbeValue(const std::string& report, const std::string& key)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

std::string Probe(const std::string& file, const std::string& stream)
{
    std::string report;
    RunProgram({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                "stream=codec_name,pix_fmt,width,height,r_frame_rate,start_time:format=duration", "-of",
                "default=noprint_wrappers=1", file},
               &report);
    return report;
}

double Seconds(const std::string& text)
{
    return text.empty() ? -1.0 : std::stod(text);
}

// "HH:MM:SS" as seconds; -1 when it is not that.
int ClockSeconds(const std::string& text)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &hours, &minutes, &seconds, &end) != 3)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

// Where the top-level atoms moov and mdat start in an MP4 file.
std::pair<long, long> AtomOffsets(const std::string& file)
{
    const std::string data = ReadFileText(file);
    long moov = -1;
    long mdat = -1;
    for (std::size_t at = 0; at + 8 <= data.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[at + i]); };
        std::uint64_t size = (std::uint64_t(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        const std::string type = data.substr(at + 4, 4);
        if (size == 1 && at + 16 <= data.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | byte(static_cast<std::size_t>(i));
        }
        if (type == "moov")
            moov = static_cast<long>(at);
        if (type == "mdat")
            mdat = static_cast<long>(at);
        if (size < 8)
            break;
        at += size;
    }
    return {moov, mdat};
}

class RecordingProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("home/.local/share/Tavro");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        ASSERT_TRUE(m_server.Start(24, {}, SCREEN_WIDTH, SCREEN_HEIGHT));
        m_display = m_server.Display();
        m_displayVariable = std::make_unique<CScopedEnv>("DISPLAY", m_display);
        m_save = m_tree.PathOf("courses") + "/";
        m_tree.WriteFile("home/.local/share/Tavro/config.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><course><SingCourse><SavePath>" + m_save +
                             "</SavePath><TeacherName>张老师</TeacherName></SingCourse><MultiCourse>"
                             "<SavePath>" +
                             m_save +
                             "</SavePath></MultiCourse><Style>0</Style></course><media><VideoDev>Virtual "
                             "Camera</VideoDev><AudioDev>Virtual Microphone</AudioDev></media></config>\n");
    }

    // With boxLog the message boxes are answered into Boxes() instead of shown.
    std::vector<std::string> Environment(bool boxLog = true) const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_display);
        environment.insert(environment.end(), {
                                                  "TMPDIR=" + m_tree.PathOf("run"),
                                                  "TAVRO_FAKE_CAPTURE=1",
                                                  "TAVRO_STATISTICS=http://127.0.0.1:9",
                                                  "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                                              });
        if (boxLog)
            environment.push_back(std::string(CMessageBoxLog::VARIABLE) + "=" + Boxes());
        return environment;
    }

    std::string Boxes() const { return m_tree.PathOf("boxes.txt"); }
    // The program's log files (not glog's links to them, which would repeat
    // every line).
    std::string Log() const
    {
        std::string text;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_tree.PathOf("home/.local/share/Tavro/log"), ignored)) {
            if (fs::is_regular_file(fs::symlink_status(entry.path(), ignored)))
                text += ReadFileText(entry.path().string());
        }
        return text;
    }
    CXScreen Screen() const { return CXScreen(m_display); }
    int Xdotool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "xdotool");
        return Screen().Run(arguments);
    }
    void SaveScreenshot(const std::string& name) const
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            fs::create_directories(folder);
            Screen().Save(std::string(folder) + "/" + name);
        }
    }
    static bool MainWindowIsThere() { return CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value(); }

    // Starts the program and waits for its recorder control and record button.
    void Start(CTestChildProcess& lectern, bool boxLog = true)
    {
        ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment(boxLog)));
        ASSERT_TRUE(WaitFor([this] { return Screen().HasWindow(CLecternDlg::CAPTION); }, 20s));
        ASSERT_TRUE(
            WaitFor([this] { return Log().find("The recorder control is hosted.") != std::string::npos; }, 30s));
    }

    // Clicks the record button, fills in "准备录制" (the title pasted, the
    // chapter's name when the dialog asks for one) and starts.
    void PrepareRecording(const std::string& title, const std::string& chapter)
    {
        // The button shows once the camera's preview runs (slow on a loaded
        // machine): clicked once it has shown, and again until the dialog comes.
        ASSERT_TRUE(WaitFor([&] { return Log().find("The record button shows.") != std::string::npos; }, 90s))
            << "the record button never showed";
        const std::optional<CXScreen::Place> main = Screen().WaitForPlace(CLecternDlg::CAPTION, 10s);
        ASSERT_TRUE(main.has_value()) << "the main window's place on the screen";
        std::string id;
        for (int attempt = 0; attempt < 6 && id.empty(); ++attempt) {
            ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(main->x + 298), std::to_string(main->y + 448)}),
                      0);
            ASSERT_EQ(Xdotool({"click", "1"}), 0);
            WaitFor([&] { return !(id = Screen().WindowId(CCourseSettingDlg::CAPTION)).empty(); }, 5s);
        }
        if (id.empty())
            SaveScreenshot("lectern-record-button-unanswered.png");
        ASSERT_FALSE(id.empty()) << "the record button opened no \"准备录制\"; the program's log:\n" << Log();
        ASSERT_TRUE(WaitFor([&] { return Screen().PlaceOf(id).viewable; }, 10s));
        ASSERT_EQ(Xdotool({"windowfocus", "--sync", id}), 0);
        auto replaceWith = [&](const std::string& text) {
            ASSERT_EQ(Xdotool({"key", "--delay", "20", "End"}), 0);
            for (int i = 0; i < 12; ++i)
                ASSERT_EQ(Xdotool({"key", "BackSpace"}), 0);
            m_tree.WriteFile("paste.txt", text);
            ASSERT_EQ(RunProgram({"xclip", "-display", m_display, "-selection", "clipboard", "-i",
                                  m_tree.PathOf("paste.txt")}),
                      0);
            ASSERT_EQ(Xdotool({"key", "--delay", "20", "ctrl+v"}), 0);
        };
        replaceWith(title);
        if (!chapter.empty()) {
            const CXScreen::Place dialog = Screen().PlaceOf(id);
            // The chapter's edit is the second row (144, 125)-(384, 140).
            ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(dialog.x + 200), std::to_string(dialog.y + 132)}),
                      0);
            ASSERT_EQ(Xdotool({"click", "1"}), 0);
            replaceWith(chapter);
        }
        ASSERT_EQ(Xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow(CCourseSettingDlg::CAPTION); }, 10s))
            << ReadFileText(Boxes());
    }

    // Waits for the countdown's end and the recording's start.
    void WaitForRecording(int recordings)
    {
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string log = Log();
                int found = 0;
                for (std::size_t at = log.find("Start Rec and Start Hook: 1"); at != std::string::npos;
                     at = log.find("Start Rec and Start Hook: 1", at + 1))
                    ++found;
                return found == recordings;
            },
            20s))
            << ReadFileText(Boxes());
    }

    // courses.xml as "<style> <name> <path>: <chapter> <path>, ..." lines.
    std::string LibraryText() const
    {
        CCourseLibraryFile::Load(m_tree.PathOf("home/.local/share/Tavro/"));
        std::string text;
        for (int style : {0, 1}) {
            for (const auto& course : style == 0 ? g_SingCourseList : g_MultiCourseList) {
                text += std::to_string(style) + " " + course->Name + " " + course->Path + ":";
                for (std::size_t i = 0; i < course->Chapters.size(); ++i)
                    text +=
                        std::string(i == 0 ? " " : ", ") + course->Chapters[i]->Name + " " + course->Chapters[i]->Path;
                text += "\n";
            }
        }
        FreeCourseLists();
        return text;
    }

    // The time of day, in seconds, of the program's first log line holding
    // text after the from-th such line; -1 when there is none.
    double LogTime(const std::string& text, int from = 0) const
    {
        std::istringstream lines(Log());
        int seen = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(text) == std::string::npos || seen++ < from)
                continue;
            // "I20261217 22:14:32.244422 ..."
            const std::size_t space = line.find(' ');
            if (space == std::string::npos || line.size() < space + 16)
                return -1;
            const std::string clock = line.substr(space + 1, 15);
            return std::stoi(clock.substr(0, 2)) * 3600.0 + std::stoi(clock.substr(3, 2)) * 60.0 +
                   std::stod(clock.substr(6));
        }
        return -1;
    }

    // The log's lines about the recording, with their times.
    std::string RecordingLines() const
    {
        std::istringstream lines(Log());
        std::string found;
        for (std::string line; std::getline(lines, line);) {
            for (const char* word : {"Record", "Start Rec", "HotKey", "SIZE", "recorder", "Screen", "countdown"}) {
                if (line.find(word) != std::string::npos) {
                    found += line + "\n";
                    break;
                }
            }
        }
        return found;
    }

    void Key(const std::string& key) const { ASSERT_EQ(Xdotool({"key", key}), 0); }

    // Waits for the shown message box named caption, saves the screen under
    // screenshot (when given) and answers the box with Enter.
    void AnswerBox(const std::string& caption, const std::string& screenshot)
    {
        std::string id;
        ASSERT_TRUE(
            WaitFor([&] { return !(id = Screen().WindowId(caption)).empty() && Screen().PlaceOf(id).viewable; }, 20s))
            << "no box \"" << caption << "\"";
        if (!screenshot.empty()) {
            std::this_thread::sleep_for(300ms); // painted, for the picture
            SaveScreenshot(screenshot);
        }
        // The key goes to the box once it has the focus.
        ASSERT_EQ(Xdotool({"windowfocus", "--sync", id}), 0);
        Key("Return");
        ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow(caption); }, 10s)) << "the box stayed";
    }

    // Starts the single-chapter course's own viewer as the recorder starts
    // it (its browser opener replaced by a stub that notes the address) and
    // runs the course player's browser checks against it with a sample that
    // describes this recording: one entry "教师屏幕" at 0 with its picture, and
    // no chapter menu (a single-chapter course's player has none).
    void PlayInBrowser(const std::string& name, const std::string& chapter, double seconds,
                       const std::pair<std::string, std::string>& cameraSize)
    {
        const std::string root = m_save + "单章节";
        const std::string course = root + "/" + name;
        const std::string opened = m_tree.PathOf("opened.txt");
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened + "\"\n");
        ::chmod(m_tree.PathOf("opener.sh").c_str(), 0700);
        CTestChildProcess viewer;
        ASSERT_TRUE(viewer.Start(
            {course + "/Leafer", course + "/index.htm"},
            CTestChildProcess::EnvironmentWith(
                {"HOME=" + m_tree.PathOf("home"), "XDG_DATA_HOME=" + m_tree.PathOf("viewer-data"),
                 "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"), "DISPLAY=", "TAVRO_OPENER=" + m_tree.PathOf("opener.sh")}),
            m_tree.PathOf("viewer.log")));
        std::string origin;
        WaitFor(
            [&] {
                origin = ReadFileText(opened);
                return !origin.empty();
            },
            20s);
        origin = origin.substr(0, origin.find('\n'));
        ASSERT_EQ(origin.rfind("http://127.0.0.1:", 0), 0u) << "the viewer opened no address: " << origin;

        const char* shots = std::getenv("TAVRO_SCREENSHOT_DIR");
        const std::string screenshots =
            shots != nullptr ? std::string(shots) + "/recorded-course" : m_tree.PathOf("shots");
        fs::create_directories(screenshots);
        const std::string sample = m_tree.PathOf("sample.json");
        m_tree.WriteFile(
            "sample.json",
            "{\"root\":\"" + root + "\",\"courseFolder\":\"" + name + "\",\"courseName\":\"" + name +
                "\",\"chapters\":[{\"folder\":\"001\",\"title\":\"" + chapter +
                "\"}],\"slides\":[{\"title\":\"教师屏幕\",\"seconds\":0}],\"mediaSeconds\":" + std::to_string(seconds) +
                ",\"screenSize\":[" + std::to_string(SCREEN_WIDTH & ~1) + "," + std::to_string(SCREEN_HEIGHT & ~1) +
                "],\"cameraSize\":[" + cameraSize.first + "," + cameraSize.second +
                "],\"pictureWidths\":[200],\"seekSeconds\":" + std::to_string(static_cast<int>(seconds / 2)) +
                ",\"clickSeconds\":0,\"chapterChoices\":[],\"screenshots\":\"" + screenshots + "\"}");
        const std::string output = m_tree.PathOf("browser.log");
        const int code = CTestChildProcess::Run(
            {"node", std::string(TAVRO_SOURCE_DIR) + "/tests/e2e/course-player.mjs", sample, origin}, output, 240s,
            {"TAVRO_E2E_PROFILE_PARENT=" + m_tree.Root()});
        EXPECT_EQ(code, 0) << "the browser checks failed:\n" << ReadFileText(output);
        viewer.Stop();
    }

    void Close(CTestChildProcess& lectern)
    {
        ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
        EXPECT_EQ(lectern.Wait(30s), CLecternApp::EXIT_NORMAL);
    }

    CTempTree m_tree;
    CPrivateXServer m_server;
    std::string m_display;
    std::unique_ptr<CScopedEnv> m_displayVariable;
    std::string m_save;
};

constexpr const char* COMPLETED = "铭学\t本次录制已完成\n";

TEST_F(RecordingProgramTest, ALectureWithAPauseBecomesAChapterOfTheLibrary)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    CTestChildProcess lectern;
    Start(lectern);
    PrepareRecording("e2e课程", "");
    WaitForRecording(1);
    std::this_thread::sleep_for(3s);
    SaveScreenshot("lectern-recording-bar.png");
    std::this_thread::sleep_for(3s);
    Key("F9");
    ASSERT_TRUE(WaitFor([&] { return LogTime("CLecternDlg::RecordPause") > 0; }, 5s));
    std::this_thread::sleep_for(3s);
    Key("F9");
    ASSERT_TRUE(WaitFor([&] { return LogTime("CLecternDlg::RecordResume") > 0; }, 5s));
    std::this_thread::sleep_for(4s);
    Key("F10");
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(Boxes()).find(COMPLETED) != std::string::npos; }, 20s))
        << ReadFileText(Boxes());
    // The recorded time as the program saw the keys (the test's own clock
    // also counts how late it noticed the start).
    const double recorded = (LogTime("CLecternDlg::RecordPause") - LogTime("Start Rec and Start Hook: 1")) +
                            (LogTime("CLecternDlg::RecordStop") - LogTime("CLecternDlg::RecordResume"));

    const std::string course = m_save + "单章节/e2e课程/";
    const std::string data = course + "001/Flarebox/Data/";
    // The screen.
    const std::string screen = Probe(data + "screen.mp4", "v:0");
    EXPECT_EQ(ProbeValue(screen, "codec_name"), "h264") << screen;
    EXPECT_EQ(ProbeValue(screen, "pix_fmt"), "yuv420p");
    EXPECT_EQ(ProbeValue(screen, "width"), std::to_string(SCREEN_WIDTH & ~1));
    EXPECT_EQ(ProbeValue(screen, "height"), std::to_string(SCREEN_HEIGHT & ~1));
    EXPECT_EQ(ProbeValue(screen, "r_frame_rate"), "5/1");
    EXPECT_NEAR(Seconds(ProbeValue(screen, "start_time")), 0.0, 0.001);
    const double screenSeconds = Seconds(ProbeValue(screen, "duration"));
    EXPECT_NEAR(screenSeconds, recorded, 0.6) << "the pause is cut out\n" << RecordingLines();
    const auto [moov, mdat] = AtomOffsets(data + "screen.mp4");
    EXPECT_GE(moov, 0);
    EXPECT_LT(moov, mdat) << "the index comes first";
    EXPECT_FALSE(fs::exists(data + "screen.mp4.tmp"));
    std::string decodeErrors;
    EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", data + "screen.mp4", "-f", "null", "-"}, &decodeErrors), 0);
    EXPECT_EQ(decodeErrors, "");
    // The camera and the microphone.
    const std::string camera = Probe(data + "video.mp4", "v:0");
    EXPECT_EQ(ProbeValue(camera, "codec_name"), "h264") << camera;
    EXPECT_EQ(ProbeValue(camera, "pix_fmt"), "yuv420p");
    EXPECT_EQ(ProbeValue(Probe(data + "video.mp4", "a:0"), "codec_name"), "aac");
    // The two recorders pause, resume and stop one after the other, and the
    // screen's length moves in whole frames of 0.2 s: on a loaded machine the
    // lengths were seen 0.73 s apart.
    EXPECT_NEAR(Seconds(ProbeValue(camera, "duration")), screenSeconds, 1.0);
    // The presentation.
    pugi::xml_document presentation;
    ASSERT_TRUE(presentation.load_file((data + "tavroPresentation.xml").c_str()));
    const std::string xml = ReadFileText(data + "tavroPresentation.xml");
    EXPECT_THAT(xml, HasSubstr("教师屏幕"));
    EXPECT_THAT(xml, HasSubstr("Images/screen_1.jpg"));
    EXPECT_THAT(xml, HasSubstr("001_1_1"));
    EXPECT_THAT(xml, HasSubstr("第一讲"));
    const std::string picture = Probe(course + "001/Flarebox/Images/screen_1.jpg", "v:0");
    EXPECT_EQ(ProbeValue(picture, "width"), "200");
    EXPECT_EQ(ProbeValue(picture, "height"), "150");
    const int totalTime =
        ClockSeconds(presentation.select_node("/presentation/properties/totaltime").node().text().as_string());
    EXPECT_NEAR(totalTime, screenSeconds, 1.0) << "totaltime is the recording's length";
    // The package.
    EXPECT_TRUE(fs::is_regular_file(course + "index.htm"));
    EXPECT_THAT(ReadFileText(course + "navigate/navigate.xml"), HasSubstr("001"));
    EXPECT_THAT(ReadFileText(course + "imsmanifest.xml"), HasSubstr("001"));
    SaveScreenshot("lectern-after-recording.png");

    // The course plays in a browser, served by its own viewer.
    PlayInBrowser("e2e课程", "第一讲", screenSeconds, {ProbeValue(camera, "width"), ProbeValue(camera, "height")});

    Close(lectern);
    EXPECT_EQ(ReadFileText(Boxes()), std::string(COMPLETED) + "退出\t是否退出铭学？\n");
    EXPECT_EQ(LibraryText(), "0 e2e课程 " + course.substr(0, course.size() - 1) + ": 第一讲 " + course + "001\n");
}

// The presentation add-in reports slides around the start: while the
// countdown runs, at once after the recording starts and two seconds later.
// Every one becomes an entry of the chapter and of the course's manifest.
TEST_F(RecordingProgramTest, SlidesReportedAroundTheStartAllGetTheirEntries)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    CTestChildProcess lectern;
    Start(lectern);
    const CRemoteWindow receiver(SlideMessage::RECEIVER_CAPTION);
    auto reportSlide = [&receiver](const std::string& number, const std::string& title) {
        const std::optional<std::string> payload = SlideMessage::EncodeWholePayload(
            SlideMessage::ComposeText(SlideMessage::PPT_SLIDE_THUMB, {number, title, "0", "0"}));
        ASSERT_TRUE(payload);
        COPYDATASTRUCT data;
        data.dwData = SlideMessage::COPYDATA_PPT_MESSAGE;
        data.cbData = static_cast<DWORD>(payload->size());
        data.lpData = payload->data();
        EXPECT_EQ(receiver.SendMessageTimeout(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), 5000, nullptr),
                  EIpcResult::Ok);
    };
    PrepareRecording("幻灯片课程", "");
    // The countdown of five seconds runs now.
    reportSlide("1", "倒计时中");
    WaitForRecording(1);
    reportSlide("2", "开始之时");
    std::this_thread::sleep_for(2s);
    reportSlide("3", "两秒之后");
    std::this_thread::sleep_for(2s);
    Key("F10");
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(Boxes()).find(COMPLETED) != std::string::npos; }, 20s))
        << ReadFileText(Boxes());

    const std::string course = m_save + "单章节/幻灯片课程/";
    pugi::xml_document presentation;
    ASSERT_TRUE(presentation.load_file((course + "001/Flarebox/Data/tavroPresentation.xml").c_str()));
    std::vector<std::string> titles;
    for (const pugi::xpath_node& slide : presentation.select_nodes("/presentation/slides/slide"))
        titles.push_back(slide.node().child("title").text().as_string());
    EXPECT_THAT(titles, ::testing::IsSupersetOf({"教师屏幕", "倒计时中", "开始之时", "两秒之后"}));
    const std::string manifest = ReadFileText(course + "imsmanifest.xml");
    for (const char* title : {"倒计时中", "开始之时", "两秒之后"})
        EXPECT_THAT(manifest, HasSubstr(title));
    Close(lectern);
}

TEST_F(RecordingProgramTest, TwoRecordingsIntoAMultiChapterCourseGiveChapters001And002)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    // The boxes are shown here, as a teacher sees them, and answered with Enter.
    CTestChildProcess lectern;
    Start(lectern, false);
    // The settings menu's command "录制多章节".
    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(0x111, 4869, 0), EIpcResult::Ok);
    ASSERT_TRUE(WaitFor([&] { return Log().find("Setting menu clicked: 4869") != std::string::npos; }, 10s));
    for (int recording = 1; recording <= 2; ++recording) {
        SCOPED_TRACE(recording);
        PrepareRecording("多章e2e", recording == 1 ? "开篇" : "续篇");
        WaitForRecording(recording);
        std::this_thread::sleep_for(3s);
        Key("F10");
        AnswerBox("铭学", recording == 1 ? "lectern-recording-completed.png" : "");
        ASSERT_TRUE(WaitFor([&] { return LogTime("CLecternDlg::RecordStop", recording - 1) > 0; }, 5s));
    }
    const std::string course = m_save + "多章节/多章e2e/";
    const std::string navigate = ReadFileText(course + "navigate/navigate.xml");
    EXPECT_THAT(navigate, HasSubstr("开篇"));
    EXPECT_THAT(navigate, HasSubstr("续篇"));
    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    AnswerBox("退出", "");
    EXPECT_EQ(lectern.Wait(30s), CLecternApp::EXIT_NORMAL);
    EXPECT_FALSE(fs::exists(Boxes())) << "no box was answered without being shown";
    EXPECT_EQ(LibraryText(), "1 多章e2e " + course.substr(0, course.size() - 1) + ": 开篇 " + course + "001, 续篇 " +
                                 course + "002\n");
}

// The local time of day in seconds, as the program's log lines give it.
double TimeOfDayNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

TEST_F(RecordingProgramTest, ALectureCutOffByAKillIsFinishedIntoItsChapterAtTheNextStart)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const std::string course = m_save + "单章节/断电课程/";
    const std::string data = course + "001/Flarebox/Data/";
    double recorded = 0;
    {
        CTestChildProcess lectern;
        Start(lectern);
        PrepareRecording("断电课程", "");
        WaitForRecording(1);
        std::this_thread::sleep_for(8s);
        ASSERT_TRUE(lectern.Signal(SIGKILL));
        recorded = TimeOfDayNow() - LogTime("Start Rec and Start Hook: 1");
        EXPECT_EQ(lectern.Wait(10s), 128 + SIGKILL);
    }
    ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow(CLecternDlg::CAPTION); }, 10s));
    ASSERT_TRUE(fs::exists(data + "screen.mp4.tmp")) << "the kill left the recording as it was";
    ASSERT_TRUE(fs::exists(data + "video.mp4.part"));
    EXPECT_FALSE(fs::exists(data + "screen.mp4"));
    // What the kill left plays already, up to about its last second.
    for (const char* file : {"screen.mp4.tmp", "video.mp4.part"}) {
        const double left = Seconds(ProbeValue(Probe(data + file, "v:0"), "duration"));
        std::printf("%s after the kill: %.2f s of %.2f s recorded\n", file, left, recorded);
        EXPECT_NEAR(left, recorded, 2.0) << file;
    }

    // The next start finishes the chapter before its window shows.
    CTestChildProcess lectern;
    Start(lectern);
    EXPECT_THAT(Log(), HasSubstr("The recording of " + course + "001 was not finished"));
    for (const char* file : {"screen.mp4", "video.mp4"}) {
        SCOPED_TRACE(file);
        const double finished = Seconds(ProbeValue(Probe(data + file, "v:0"), "duration"));
        std::printf("%s after the next start: %.2f s of %.2f s recorded\n", file, finished, recorded);
        EXPECT_NEAR(finished, recorded, 2.0) << RecordingLines();
        const auto [moov, mdat] = AtomOffsets(data + file);
        EXPECT_GE(moov, 0);
        EXPECT_LT(moov, mdat) << "the index comes first";
        std::string decodeErrors;
        EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", data + file, "-f", "null", "-"}, &decodeErrors), 0);
        EXPECT_EQ(decodeErrors, "");
    }
    EXPECT_EQ(ProbeValue(Probe(data + "video.mp4", "a:0"), "codec_name"), "aac");
    EXPECT_FALSE(fs::exists(data + "screen.mp4.tmp"));
    EXPECT_FALSE(fs::exists(data + "video.mp4.part"));
    // The presentation gets the title and length the stop would have written.
    pugi::xml_document presentation;
    ASSERT_TRUE(presentation.load_file((data + "tavroPresentation.xml").c_str()));
    EXPECT_EQ(std::string(presentation.select_node("/presentation/properties/title").node().text().as_string()),
              "第一讲");
    EXPECT_NEAR(ClockSeconds(presentation.select_node("/presentation/properties/totaltime").node().text().as_string()),
                recorded, 2.0);
    // The package, so the course opens in its viewer.
    EXPECT_TRUE(fs::is_regular_file(course + "index.htm"));
    EXPECT_TRUE(fs::is_regular_file(course + "Leafer"));
    EXPECT_THAT(ReadFileText(course + "navigate/navigate.xml"), HasSubstr("001"));
    EXPECT_THAT(ReadFileText(course + "imsmanifest.xml"), HasSubstr("001"));

    Close(lectern);
    EXPECT_EQ(LibraryText(), "0 断电课程 " + course.substr(0, course.size() - 1) + ": 第一讲 " + course + "001\n");
}

// The desktop session ends during a lecture: SIGTERM finishes the recording
// as F10 would and ends the program without a question.
TEST_F(RecordingProgramTest, SigtermDuringARecordingFinishesItAndEnds)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    CTestChildProcess lectern;
    Start(lectern);
    PrepareRecording("终止课程", "");
    WaitForRecording(1);
    std::this_thread::sleep_for(4s);
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(lectern.Signal(SIGTERM));
    EXPECT_EQ(lectern.Wait(30s), CLecternApp::EXIT_NORMAL);
    std::cout
        << "[ MEASURE  ] ended "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count()
        << " ms after SIGTERM during a recording\n";
    EXPECT_EQ(ReadFileText(Boxes()).find("退出"), std::string::npos) << "no question: " << ReadFileText(Boxes());

    const std::string course = m_save + "单章节/终止课程/";
    const std::string data = course + "001/Flarebox/Data/";
    for (const char* file : {"screen.mp4", "video.mp4"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(Seconds(ProbeValue(Probe(data + file, "v:0"), "duration")), 2.0) << RecordingLines();
        std::string decodeErrors;
        EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", data + file, "-f", "null", "-"}, &decodeErrors), 0);
        EXPECT_EQ(decodeErrors, "");
        EXPECT_FALSE(fs::exists(data + file + ".tmp"));
    }
    EXPECT_TRUE(fs::is_regular_file(data + "tavroPresentation.xml"));
    EXPECT_TRUE(fs::is_regular_file(course + "index.htm"));
    EXPECT_EQ(LibraryText(), "0 终止课程 " + course.substr(0, course.size() - 1) + ": 第一讲 " + course + "001\n");
    pugi::xml_document config;
    EXPECT_TRUE(config.load_file((m_tree.PathOf("home/.local/share/Tavro/config.xml")).c_str()));
}

} // namespace
