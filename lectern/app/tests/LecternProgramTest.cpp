// The recorder program as a desktop starts it: a private XDG tree, Qt's
// offscreen platform, message boxes answered into a file, the statistics
// address on a loopback port nobody serves. Its main window is reached
// through its caption like any other program of the suite reaches it.
#include "lectern/app/tests/LecternProgramFixture.h"

#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"

#include "lectern/core/AppVersion.h"
#include "lectern/core/SavePathChooser.h"
#include "slideshow/SlideMessage.h"

#include "publishing/LogCollect.h"

#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/IpcSocket.h"
#include "framework/system/JsonText.h"
#include "framework/system/MessageTypes.h"
#include "framework/system/RemoteWindow.h"

#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

struct FileStamp
{
    bool exists = false;
    timespec modified{};
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_mtim};
}

// The element paths of a document in document order, with their texts.
void CollectElements(pugi::xml_node node, const std::string& prefix, std::vector<std::string>& out)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string path = prefix + "/" + child.name();
        if (child.first_child().type() == pugi::node_element)
            CollectElements(child, path, out);
        else
            out.push_back(path + "=" + child.text().as_string());
    }
}

std::string ExpectedVersionText()
{
    int parts[4] = {};
    std::istringstream in(TAVRO_PROJECT_VERSION);
    char dot = 0;
    in >> parts[0] >> dot >> parts[1] >> dot >> parts[2] >> dot >> parts[3];
    return FormatAppVersion(parts[0], parts[1], parts[2], parts[3]);
}

TEST_F(LecternProgramTest, FirstStartOpensTheWindowAndWritesTheDefaultSettingsWhenItCloses)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s)) << "the window \"" << CLecternDlg::CAPTION << "\" never appeared";
    // The window listens under its caption while it is still initialising:
    // the close goes after its no-camera notice was answered.
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLogPath()).empty(); }, 20s));
    // Settings are written when the window closes, not at start.
    EXPECT_FALSE(fs::exists(DataFile("config.xml")));

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_FALSE(MainWindowIsThere());

    const std::string config = ReadFileText(DataFile("config.xml"));
    EXPECT_EQ(config.substr(0, config.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_THAT(config, HasSubstr("\n\t<course>\n\t\t<SingCourse>\n\t\t\t<SavePath>"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(config.c_str()));
    const std::string savePath = CSavePathChooser::DefaultSavePath();
    std::vector<std::string> elements;
    CollectElements(document, "", elements);
    const std::vector<std::string> expected = {
        "/config/course/SingCourse/SavePath=" + savePath,
        "/config/course/SingCourse/CourseDir=",
        "/config/course/SingCourse/ChapterDir=",
        "/config/course/SingCourse/CourseName=",
        "/config/course/SingCourse/ChapterName=",
        "/config/course/SingCourse/TeacherName=",
        "/config/course/MultiCourse/SavePath=" + savePath,
        "/config/course/MultiCourse/CourseDir=",
        "/config/course/MultiCourse/ChapterDir=",
        "/config/course/MultiCourse/CourseName=",
        "/config/course/MultiCourse/ChapterName=",
        "/config/course/MultiCourse/TeacherName=",
        "/config/course/Style=0",
        "/config/media/VideoDev=",
        "/config/media/AudioDev=",
        "/config/setting/StartCount=0",
        "/config/setting/ShowShortcut=0",
        "/config/setting/ShowQuitConfirm=0",
    };
    EXPECT_EQ(elements, expected);

    const std::string courses = ReadFileText(DataFile("courses.xml"));
    EXPECT_EQ(courses.substr(0, courses.find('\n')), "<?xml version=\"1.0\" encoding=\"GB2312\"?>");

    const std::string log = LogText(LogFolder());
    for (const std::string& line :
         {"App Version: " + ExpectedVersionText(), std::string("Init app data path."), "App data path: " + m_dataFolder,
          std::string("CLecternApp::LoadConfigXML"), std::string("Failed to load config XML. Use default values."),
          std::string("CLecternApp::LoadCourseXML"), std::string("Save config success."),
          std::string("Save courses xml success."),
          // A fresh account's registry does not know the recorder control
          // yet; the window registers it and hosts it all the same.
          std::string("The recorder control is hosted.")})
        EXPECT_THAT(log, HasSubstr("] " + line + "\n")) << line;

    // No camera is set on a first start; closing asks first.
    EXPECT_EQ(ReadFileText(BoxLogPath()), "提示\t未设置视频设备\n退出\t是否退出铭学？\n");
}

TEST_F(LecternProgramTest, ASecondStartShowsTheBoxAndLeavesTheFirstAndItsFilesAlone)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    m_tree.MakeFolder("courses/Algebra");
    m_tree.WriteFile(
        "home/.local/share/Tavro/config.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><course><SingCourse><SavePath>/srv/课程/</SavePath>"
        "<TeacherName>张老师</TeacherName></SingCourse><MultiCourse><SavePath>/srv/课程/</SavePath></MultiCourse>"
        "<Style>1</Style></course><setting><StartCount>5</StartCount></setting></config>\n");
    m_tree.WriteFile(
        "home/.local/share/Tavro/courses.xml",
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<CourseList><SingCourseList><Course><Name>Algebra</Name>"
        "<Path>" +
            m_tree.PathOf("courses/Algebra") +
            "</Path><Status>3</Status><PublishURL>http://share/1</PublishURL>"
            "</Course></SingCourseList><MultiCourseList/></CourseList>\n");

    // Logs of last month go at close, this week's stay.
    m_tree.WriteFile("home/.local/share/Tavro/log/log_old", "old\n");
    m_tree.WriteFile("home/.local/share/Tavro/log/log_recent", "recent\n");
    m_tree.MakeFolder("home/.local/share/Tavro/log/kept folder");
    const timespec times[2] = {{std::time(nullptr) - 8 * 24 * 3600, 0}, {std::time(nullptr) - 8 * 24 * 3600, 0}};
    ::utimensat(AT_FDCWD, (LogFolder() + "/log_old").c_str(), times, 0);
    ::utimensat(AT_FDCWD, (LogFolder() + "/kept folder").c_str(), times, 0);
    const timespec recentTimes[2] = {{std::time(nullptr) - 6 * 24 * 3600, 0}, {std::time(nullptr) - 6 * 24 * 3600, 0}};
    ::utimensat(AT_FDCWD, (LogFolder() + "/log_recent").c_str(), recentTimes, 0);

    CTestChildProcess first;
    ASSERT_TRUE(first.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s));
    // The window listens under its caption while it is still initialising;
    // its no-camera notice is answered before the second copy starts.
    const std::string notice = "提示\t未设置视频设备\n";
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(BoxLogPath()) == notice; }, 20s)) << ReadFileText(BoxLogPath());
    const FileStamp configBefore = StampOf(DataFile("config.xml"));
    const FileStamp coursesBefore = StampOf(DataFile("courses.xml"));
    const std::set<std::string> logsBefore = NamesIn(LogFolder());
    ASSERT_TRUE(configBefore.exists && coursesBefore.exists);

    CTestChildProcess second;
    ASSERT_TRUE(second.Start({LECTERN_PROGRAM}, Environment()));
    EXPECT_EQ(second.Wait(20s), CLecternApp::EXIT_ALREADY_RUNNING);
    EXPECT_EQ(ReadFileText(BoxLogPath()), notice + "Lectern\t" + CLecternApp::ALREADY_RUNNING_TEXT + "\n");
    EXPECT_EQ(StampOf(DataFile("config.xml")), configBefore);
    EXPECT_EQ(StampOf(DataFile("courses.xml")), coursesBefore);
    // Not even a log file of its own.
    EXPECT_EQ(NamesIn(LogFolder()), logsBefore);
    EXPECT_TRUE(MainWindowIsThere());

    // The desktop session ends: the first one closes as its close button
    // would, keeping what it loaded.
    first.Signal(SIGTERM);
    ASSERT_EQ(first.Wait(20s), CLecternApp::EXIT_NORMAL);
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file(DataFile("config.xml").c_str()));
    EXPECT_STREQ(config.select_node("/config/course/SingCourse/TeacherName").node().text().as_string(), "张老师");
    EXPECT_STREQ(config.select_node("/config/course/MultiCourse/SavePath").node().text().as_string(), "/srv/课程/");
    EXPECT_EQ(config.select_node("/config/course/Style").node().text().as_int(), 1);
    EXPECT_EQ(config.select_node("/config/setting/StartCount").node().text().as_int(), 5);
    pugi::xml_document courses;
    ASSERT_TRUE(courses.load_file(DataFile("courses.xml").c_str()));
    pugi::xml_node course = courses.select_node("/CourseList/SingCourseList/Course").node();
    EXPECT_STREQ(course.child("Name").text().as_string(), "Algebra");
    EXPECT_EQ(course.child("Status").text().as_int(), 3);
    EXPECT_STREQ(course.child("PublishURL").text().as_string(), "http://share/1");
    EXPECT_FALSE(fs::exists(LogFolder() + "/log_old"));
    EXPECT_TRUE(fs::exists(LogFolder() + "/log_recent"));
    EXPECT_TRUE(fs::exists(LogFolder() + "/kept folder"));

    // The start was queued as a usage event and kept for a later send.
    const std::vector<LogEvent> pending = CLogCollect::ParseBufferRecords(ReadFileText(DataFile("logcol")));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].eventName, "appstart");
    EXPECT_EQ(pending[0].eventDesc, "null");
    EXPECT_FALSE(pending[0].beginTime.empty());
}

// A desktop's log-out sends SIGTERM (then SIGKILL): whatever the program
// shows, it closes what is open, asks nothing, saves and ends at once.
TEST_F(LecternProgramTest, SigtermClosesWhatIsOpenSavesAndEndsWithoutAQuestion)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    struct Case
    {
        const char* name;
        bool boxesShown;       // no box log: the boxes are real windows
        const char* settings;  // config.xml before the start, or none
        const char* savedQuit; // ShowQuitConfirm in the config.xml written at the end
    };
    const Case cases[] = {
        {"the no-camera notice of a fresh account is open", true, nullptr, "0"},
        {"the quit question is enabled", false,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><setting><ShowQuitConfirm>1</ShowQuitConfirm>"
         "</setting></config>\n",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dataHome);
        fs::remove(BoxLogPath());
        if (c.settings != nullptr)
            m_tree.WriteFile("home/.local/share/Tavro/config.xml", c.settings);
        std::vector<std::string> environment = XcbEnvironment(screen.Display());
        if (c.boxesShown) {
            environment.erase(std::remove_if(environment.begin(), environment.end(),
                                             [](const std::string& entry) {
                                                 return entry.rfind(std::string(CMessageBoxLog::VARIABLE) + "=", 0) ==
                                                        0;
                                             }),
                              environment.end());
        }
        CTestChildProcess lectern;
        ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
        ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s));
        if (c.boxesShown)
            ASSERT_TRUE(WaitFor([&] { return screen.HasWindow("提示"); }, 20s)) << "the notice never showed";
        else
            ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLogPath()).empty(); }, 20s));

        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(lectern.Signal(SIGTERM));
        const std::optional<int> code = lectern.Wait(20s);
        const auto took = std::chrono::steady_clock::now() - signalled;
        ASSERT_EQ(code, CLecternApp::EXIT_NORMAL);
        std::cout << "[ MEASURE  ] " << c.name << ": ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms after SIGTERM\n";
        EXPECT_LT(took, 2s);
        EXPECT_FALSE(screen.HasWindow("提示"));
        EXPECT_FALSE(screen.HasWindow("退出")) << "the quit question never opens";
        if (!c.boxesShown)
            EXPECT_EQ(ReadFileText(BoxLogPath()), "提示\t未设置视频设备\n") << "no question was asked";
        pugi::xml_document config;
        ASSERT_TRUE(config.load_file(DataFile("config.xml").c_str())) << "the settings were not saved";
        EXPECT_STREQ(config.select_node("/config/setting/ShowQuitConfirm").node().text().as_string(), c.savedQuit);
        EXPECT_TRUE(fs::exists(DataFile("courses.xml")));
    }
}

TEST_F(LecternProgramTest, AHostileRegistryFileIsSetAsideAndTheProgramStarts)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    // Nesting far past what the JSON reader takes on its stack.
    const std::string deep =
        "{\"format\":\"tavro-registry\",\"keys\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    m_tree.WriteFile("home/.local/share/Tavro/registry.json", deep);
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s)) << "the program did not start";
    ASSERT_TRUE(WaitFor(
        [&] { return LogText(LogFolder()).find("The recorder control is hosted.") != std::string::npos; }, 30s));
    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    EXPECT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_EQ(ReadFileText(DataFile("registry.json.bad")), deep) << "the damaged file is kept aside";
    Json::Value registry;
    EXPECT_TRUE(CJsonText::Parse(ReadFileText(DataFile("registry.json")), registry) && registry.isObject())
        << "a fresh registry replaced it";
}

TEST_F(LecternProgramTest, AReceiverWhoseCaptionIsTakenIsReportedAndTheProgramGoesOn)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    // Another program already listens under the add-in receiver's caption,
    // so slide shows could not reach this recorder.
    const std::string caption = SlideMessage::RECEIVER_CAPTION;
    CTestChildProcess holder;
    ASSERT_TRUE(holder.Start({TAVRO_IPC_SEND, "--listen", caption}, Environment(), m_tree.PathOf("holder.txt")));
    ASSERT_TRUE(WaitFor([&] { return CRemoteWindow::FindWindow(caption).has_value(); }, 10s));

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s));
    // The box comes while the window initialises, before the camera notice.
    const std::string expected = "Lectern\t启动失败，请尝试重新启动。\n提示\t未设置视频设备\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFileText(BoxLogPath()) == expected; }, 20s)) << ReadFileText(BoxLogPath());
    EXPECT_TRUE(MainWindowIsThere()) << "the program goes on without slide messages";
    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    EXPECT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    holder.Stop();
}

TEST_F(LecternProgramTest, RegistersTheComponentsBesideTheProgramAndTakesTheInstallersSavePathOnce)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    // An installed copy of its own, with a registration tool that records
    // its runs, and whether the main window had started by then (its log
    // line), and the installer's marker beside the program.
    m_tree.MakeFolder("opt/tavro");
    const std::string programFolder = m_tree.PathOf("opt/tavro");
    fs::copy_file(LECTERN_PROGRAM, programFolder + "/Lectern");
    m_tree.WriteFile("opt/tavro/regsvr",
                     "#!/bin/sh\nif grep -qs 'OnInitDialog OUT' \"$XDG_DATA_HOME\"/Tavro/log/*; then when=shown; "
                     "else when=early; fi\n"
                     "printf '%s|%s|%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" \"$TAVRO_SHOW_WINDOW\" \"$when\" >> "
                     "\"$(dirname \"$0\")/runs.txt\"\n");
    ::chmod((programFolder + "/regsvr").c_str(), 0755);
    for (const char* library : {"Slidewire.so", "Glimpse.so", "Tapedeck.so"})
        m_tree.WriteFile(std::string("opt/tavro/") + library, "");
    m_tree.WriteFile("opt/tavro/SavePath", "  /srv/教学/课程 \r\nsecond line\n");

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({programFolder + "/Lectern"}, Environment()));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s));
    std::vector<std::string> runs;
    WaitFor(
        [&] {
            std::istringstream in(ReadFileText(programFolder + "/runs.txt"));
            runs.clear();
            for (std::string line; std::getline(in, line);)
                runs.push_back(line);
            return runs.size() >= 3;
        },
        10s);
    // The runs wait for the window, so they do not slow its start.
    EXPECT_THAT(runs, ::testing::UnorderedElementsAre("2|/s|" + programFolder + "/Slidewire.so|0|shown",
                                                      "2|/s|" + programFolder + "/Glimpse.so|0|shown",
                                                      "2|/s|" + programFolder + "/Tapedeck.so|0|shown"));

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file(DataFile("config.xml").c_str()));
    EXPECT_STREQ(config.select_node("/config/course/SingCourse/SavePath").node().text().as_string(), "/srv/教学/课程/");
    EXPECT_FALSE(fs::exists(programFolder + "/SavePath")) << "the marker is used once";
}

// An installed copy of the program with an updater that records its
// arguments; the update page says whether the new version is forced.
TEST_F(LecternProgramTest, ANewerVersionGoesToTheUpdaterAndAForcedOneEndsTheProgram)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    CCloudStubProcess cloud;
    ASSERT_TRUE(cloud.IsRunning());
    m_tree.MakeFolder("opt/tavro");
    const std::string programFolder = m_tree.PathOf("opt/tavro");
    fs::copy_file(LECTERN_PROGRAM, programFolder + "/Lectern");
    m_tree.WriteFile("opt/tavro/Upkeep",
                     "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/upkeep.tmp\"\n"
                     "mv \"$(dirname \"$0\")/upkeep.tmp\" \"$(dirname \"$0\")/upkeep.txt\"\n");
    ::chmod((programFolder + "/Upkeep").c_str(), 0755);
    const std::string updaterRecord = programFolder + "/upkeep.txt";
    std::vector<std::string> environment = Environment();
    environment.back() = "TAVRO_UPDATE_SITE=" + cloud.BaseUrl();

    struct Case
    {
        const char* force;
        const char* isForceElement;
        bool programEnds;
    };
    for (const Case& c :
         {Case{"", "<is_force>false</is_force>", false}, Case{"1", "<is_force>true</is_force>", true}}) {
        fs::remove(updaterRecord);
        ASSERT_TRUE(cloud.SetUpdateDescription(
            std::string("{\"curAppVersion\":\"99.0.0\",") +
            "\"desc\":\"2026-12-01$$99.0.0$$Better\",\"enforeUpdate\":\"" + c.force + "\"," +
            "\"isImportant\":\"\",\"apkUrl\":\"https://dl.tavro.test/setup\",\"appSize\":\"9MB\"}"));
        CTestChildProcess lectern;
        ASSERT_TRUE(lectern.Start({programFolder + "/Lectern"}, environment));
        ASSERT_TRUE(WaitFor([&] { return fs::exists(updaterRecord); }, 20s)) << c.force;
        const std::string record = ReadFileText(updaterRecord);
        EXPECT_EQ(record.substr(0, 2), "1\n") << "one argument: " << record;
        EXPECT_THAT(record, HasSubstr(c.isForceElement));
        EXPECT_THAT(record, HasSubstr("<exepath>" + programFolder + "/Lectern</exepath>"));
        if (c.programEnds) {
            EXPECT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
            EXPECT_FALSE(MainWindowIsThere());
        } else {
            ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s)) << "an unforced update lets the program go on";
            ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
            EXPECT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
        }
    }
}

// What a same-user program can send the main window: messages whose
// parameters would be addresses inside the recorder are refused, sent or
// posted, and the window goes on serving genuine senders, also while idle
// connections hang on it.
TEST_F(LecternProgramTest, MessagesFromOtherProgramsCannotMakeTheRecorderUseTheirNumbersAsAddresses)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const std::vector<std::string> environment = XcbEnvironment(screen.Display());

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
    ASSERT_TRUE(WaitFor(MainWindowIsThere, 20s));
    const std::string caption = CLecternDlg::CAPTION;
    auto captionShown = [&] { return screen.HasWindow(caption); };
    ASSERT_TRUE(WaitFor(captionShown, 10s)) << "the main window never showed its caption on the X server";

    int run = 0;
    auto ipcSend = [&](std::vector<std::string> arguments, std::string* output = nullptr) {
        const std::string outputFile = m_tree.PathOf("ipc-send-" + std::to_string(++run) + ".txt");
        arguments.insert(arguments.begin(), TAVRO_IPC_SEND);
        const int code = CTestChildProcess::Run(arguments, outputFile, 10s);
        if (output != nullptr)
            *output = ReadFileText(outputFile);
        return code;
    };

    struct Refused
    {
        const char* name;
        const char* message;
        const char* wParam;
        const char* lParam;
    };
    const Refused refused[] = {
        {"WM_GETTEXT into an address", "0xd", "1000", "0x4141414141"},
        {"WM_SETTEXT from an address", "0xc", "0", "0x4141414141"},
        {"WM_SETTEXT clearing the caption", "0xc", "0", "0"},
        {"WM_NOTIFY", "0x4e", "7", "0x4141414141"},
        {"WM_UPLOAD_PROGRESS, a heap record", "0x1403", "0x4141414141", "0"},
        {"WM_COMMAND naming no window", "0x111", "4869", "0x4141414141"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        std::string output;
        EXPECT_EQ(ipcSend({"--wparam", r.wParam, "--lparam", r.lParam, caption, r.message}, &output), 2);
        EXPECT_THAT(output, HasSubstr("refused"));
        EXPECT_EQ(ipcSend({"--post", "--wparam", r.wParam, "--lparam", r.lParam, caption, r.message}), 0);
    }
    // The posts are handled (or not) in order, before this send is answered.
    std::string output;
    ASSERT_EQ(ipcSend({caption, "0x4a", "0", m_tree.PathOf("course/001/Flarebox/Data/")}, &output), 0)
        << "an accepted WM_COPYDATA must still arrive";
    EXPECT_EQ(output, "0\n");
    EXPECT_FALSE(lectern.Wait(0ms).has_value()) << "the recorder died";
    // A few tries: xdotool's search fails now and then while other tests'
    // windows come and go on the same server; a cleared caption stays cleared.
    EXPECT_TRUE(WaitFor(captionShown, 3s)) << "the caption was changed from outside";

    // Idle connections do not keep a genuine sender out.
    std::vector<CUniqueFd> idle(100);
    for (CUniqueFd& fd : idle)
        ASSERT_EQ(CIpcSocket::Connect(caption, 1000ms, fd), CIpcSocket::EConnect::Connected);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ipcSend({caption, "0x4a", "0", m_tree.PathOf("course/002/Flarebox/Data/")}), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    lectern.Signal(SIGTERM);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_TRUE(fs::exists(DataFile("config.xml")));
    const std::string log = LogText(LogFolder());
    EXPECT_THAT(log, HasSubstr("refused message 0xd (sent, not accepted) for \" 铭 学 \" from pid"));
    EXPECT_THAT(log, HasSubstr("refused message 0x111 (posted, parameters refused)"));
}

} // namespace
