// The recorder program as a desktop starts it: a private XDG tree, Qt's
// offscreen platform, message boxes answered into a file, the statistics
// address on a loopback port nobody serves. Its main window is reached
// through its caption like any other program of the suite reaches it.
#include "lectern/app/CourseSettingDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/LoginDlg.h"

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

#include "markup/Markup.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QColor>
#include <QImage>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Every log file of the folder, one after the other.
std::string LogText(const std::string& folder)
{
    std::string text;
    for (const std::string& name : NamesIn(folder)) {
        if (name.rfind("log_", 0) == 0 && fs::is_regular_file(folder + "/" + name))
            text += ReadFileText(folder + "/" + name);
    }
    return text;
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

class LecternProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        // A fresh account: not even the parents of the data folder exist.
        m_dataHome = m_tree.PathOf("home/.local/share");
        m_dataFolder = m_dataHome + "/Tavro/";
        // The save path the program chooses is computed here from the same home.
        ::setenv("HOME", m_tree.PathOf("home").c_str(), 1);
    }

    std::vector<std::string> Environment() const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> environment = {
            "HOME=" + m_tree.PathOf("home"),
            "XDG_DATA_HOME=" + m_dataHome,
            "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
            "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
            "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=offscreen",
            std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLogPath(),
            // Reports stay pending (nobody serves this port, and the first
            // send is minutes away), so they are kept in the buffer file at exit.
            "TAVRO_STATISTICS=http://127.0.0.1:9",
            // The update check is refused at once.
            "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
        };
        // The window namespace and the sanitizer build's options reach the
        // program too; they go first, since tests replace the last entry.
        const std::vector<std::string> inherited = InheritedTestVariables();
        environment.insert(environment.begin(), inherited.begin(), inherited.end());
        return environment;
    }

    // The environment for a run on an X server instead of offscreen.
    std::vector<std::string> XcbEnvironment(const std::string& display) const
    {
        std::vector<std::string> environment = Environment();
        std::replace(environment.begin(), environment.end(), std::string("QT_QPA_PLATFORM=offscreen"),
                     std::string("QT_QPA_PLATFORM=xcb"));
        environment.push_back("DISPLAY=" + display);
        return environment;
    }

    std::string BoxLogPath() const { return m_tree.PathOf("boxes.txt"); }
    std::string DataFile(const std::string& name) const { return m_dataFolder + name; }
    std::string LogFolder() const { return m_dataFolder + "log"; }

    static bool MainWindowIsThere() { return CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value(); }

    CScopedEnv m_home{"HOME"}; // SetUp points HOME at the tree
    CTempTree m_tree;
    std::string m_dataHome;
    std::string m_dataFolder;
};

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

// The real window on an X server: placed and sized, its title strip drawn,
// the list mode switched from a script, and the clip editor told once when
// it closes.
TEST_F(LecternProgramTest, TheWindowIsPlacedAndDrawnAndItsCloseTellsTheClipEditor)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const std::vector<std::string> environment = XcbEnvironment(screen.Display());

    // The clip editor stands by under its caption and reports what it gets.
    const std::string peerOutput = m_tree.PathOf("trimmer.txt");
    CTestChildProcess trimmer;
    ASSERT_TRUE(trimmer.Start({TAVRO_IPC_SEND, "--listen", CLecternDlg::TRIMMER_CAPTION, "--accept", "0x1410"},
                              CTestChildProcess::EnvironmentWith({}), peerOutput));
    ASSERT_TRUE(WaitFor([] { return CRemoteWindow::FindWindow(CLecternDlg::TRIMMER_CAPTION).has_value(); }, 10s));

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
    std::string id;
    ASSERT_TRUE(WaitFor([&] { return !(id = screen.WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
    CXScreen::Place place;
    ASSERT_TRUE(WaitFor(
        [&] {
            place = screen.PlaceOf(id);
            return place.viewable && place.width == CLecternDlg::WIDTH;
        },
        10s))
        << place.width;
    const CXScreen::Place root = screen.Root();
    const POINT expected = CLecternDlg::PlaceMainWindow(root.width, root.height, 22);
    EXPECT_EQ(place.height, CLecternDlg::HEIGHT);
    EXPECT_EQ(place.x, expected.x);
    EXPECT_EQ(place.y, expected.y);
    const std::string folder = m_tree.PathOf("");
    EXPECT_TRUE(WaitFor([&] { return screen.Pixel(expected.x + 300, expected.y + 25, folder) == "#384046"; }, 5s))
        << screen.Pixel(expected.x + 300, expected.y + 25, folder);
    EXPECT_EQ(ReadFileText(BoxLogPath()), "提示\t未设置视频设备\n");

    const std::string caption = CLecternDlg::CAPTION;
    EXPECT_EQ(CTestChildProcess::Run({TAVRO_IPC_SEND, "--post", "--wparam", "4869", caption, "0x111"},
                                     m_tree.PathOf("send1.txt"), 10s),
              0);
    EXPECT_EQ(CTestChildProcess::Run({TAVRO_IPC_SEND, "--post", caption, "0x10"}, m_tree.PathOf("send2.txt"), 10s), 0);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_EQ(ReadFileText(BoxLogPath()), "提示\t未设置视频设备\n退出\t是否退出铭学？\n");
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file(DataFile("config.xml").c_str()));
    EXPECT_EQ(config.select_node("/config/course/Style").node().text().as_int(), 1);

    // Posted messages arrive in order; give the peer a moment to print.
    WaitFor([&] { return ReadFileText(peerOutput).find("0x1410") != std::string::npos; }, 5s);
    trimmer.Signal(SIGTERM);
    trimmer.Wait(10s);
    const std::string received = ReadFileText(peerOutput);
    EXPECT_EQ(received, "0x1410 0 - - -\n") << received;
}

// The settings button opens its menu under itself on the real screen; a press
// elsewhere closes it without a command. With TAVRO_SCREENSHOT_DIR set the
// window and the open menu are saved there.
TEST_F(LecternProgramTest, TheSettingsButtonOpensItsMenuOnTheScreen)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const std::vector<std::string> environment = XcbEnvironment(screen.Display());
    const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR");

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
    std::string id;
    ASSERT_TRUE(WaitFor([&] { return !(id = screen.WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
    CXScreen::Place place;
    ASSERT_TRUE(WaitFor([&] { return (place = screen.PlaceOf(id)).viewable; }, 10s));
    const int left = place.x;
    const int top = place.y;
    const std::string folder = m_tree.PathOf("");
    // No camera is chosen on a first start: the media settings open once the
    // window is up; Esc closes them.
    ASSERT_TRUE(screen.DismissWithEscape("系统设置", 20s));
    // Just under the settings button (807, 18)-(823, 34), inside the title bar.
    const int probeX = left + 807 + 30;
    const int probeY = top + 34 + 10;
    ASSERT_TRUE(WaitFor([&] { return screen.Pixel(probeX, probeY, folder) == "#384046"; }, 5s));
    if (screenshots != nullptr) {
        fs::create_directories(screenshots);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/lectern-main-window.png"));
    }

    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(left + 815), std::to_string(top + 26), "click", "1"}),
              0);
    EXPECT_TRUE(WaitFor([&] { return screen.Pixel(probeX, probeY, folder) != "#384046"; }, 5s))
        << "no menu under the settings button";
    if (screenshots != nullptr) {
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/lectern-settings-menu.png"));
    }

    // A press on the window's empty device area closes the menu.
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(left + 300), std::to_string(top + 300), "click", "1"}),
              0);
    EXPECT_TRUE(WaitFor([&] { return screen.Pixel(probeX, probeY, folder) == "#384046"; }, 5s))
        << "the menu stayed open";

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_EQ(ReadFileText(BoxLogPath()), "提示\t未设置视频设备\n退出\t是否退出铭学？\n") << "the menu gave no command";
}

namespace {

// Focuses window id and types text, then keys, with the X server's keyboard.
// Returns xdotool's complaint, or empty when all went through.
std::string TypeInto(const std::string& id, const std::vector<std::string>& keys, const std::string& text)
{
    std::string output;
    if (RunProgram({"xdotool", "windowfocus", "--sync", id}, &output) != 0)
        return "windowfocus: " + output;
    if (!text.empty() && RunProgram({"xdotool", "type", "--delay", "20", text}, &output) != 0)
        return "type: " + output;
    if (keys.empty())
        return {};
    std::vector<std::string> command = {"xdotool", "key", "--delay", "20"};
    command.insert(command.end(), keys.begin(), keys.end());
    return RunProgram(command, &output) == 0 ? std::string() : "key: " + output;
}

} // namespace

// The record button's message opens "准备录制" in the running program; a
// title that is no folder name is refused with the warning and nothing is
// created; a good title prepares the course from the templates, and the
// settings name it when the program closes.
TEST_F(LecternProgramTest, TheCourseSettingDialogPreparesTheCourseFolderFromTheTemplates)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    const std::vector<std::string> environment = XcbEnvironment(screen.Display());
    const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR");

    const std::string save = m_tree.PathOf("save") + "/";
    fs::create_directories(m_dataFolder);
    std::ofstream(DataFile("config.xml")) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><course><SingCourse>"
                                             "<SavePath>"
                                          << save
                                          << "</SavePath><TeacherName>张老师</TeacherName></SingCourse>"
                                             "<Style>0</Style></course></config>\n";

    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
    ASSERT_TRUE(WaitFor([&] { return screen.HasWindow(CLecternDlg::CAPTION); }, 20s));
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLogPath()).empty(); }, 20s)) << "no start-up notice";
    const std::string boxesAtStart = ReadFileText(BoxLogPath());

    ASSERT_EQ(CTestChildProcess::Run({TAVRO_IPC_SEND, "--post", CLecternDlg::CAPTION, "0x404"},
                                     m_tree.PathOf("send.txt"), 10s),
              0);
    std::string id;
    ASSERT_TRUE(WaitFor([&] { return !(id = screen.WindowId(CCourseSettingDlg::CAPTION)).empty(); }, 10s))
        << "\"" << CCourseSettingDlg::CAPTION << "\" never appeared";
    ASSERT_TRUE(WaitFor([&] { return screen.PlaceOf(id).viewable; }, 10s));
    if (screenshots != nullptr) {
        fs::create_directories(screenshots);
        EXPECT_TRUE(screen.Save(std::string(screenshots) + "/lectern-course-setting.png"));
    }

    ASSERT_EQ(TypeInto(id, {"Return"}, ".."), "");
    // Message boxes take markup: the warning's "<" and ">" reach the box escaped.
    const std::string warning = "出错\t" + markup::MarkupEscape("课程名称不能包含\\ / : * ?< > |符号") + "\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFileText(BoxLogPath()) == boxesAtStart + warning; }, 10s))
        << ReadFileText(BoxLogPath());
    EXPECT_FALSE(fs::exists(save)) << "a refused title created folders";
    // A window search can miss once while other windows come and go (xdotool gives up on a window that
    // vanishes under it); a closed dialog would stay missing.
    EXPECT_TRUE(WaitFor([&] { return screen.HasWindow(CCourseSettingDlg::CAPTION); }, 3s))
        << "the dialog closed on a refused title";

    ASSERT_EQ(TypeInto(id, {"BackSpace", "BackSpace"}, ""), "");
    // Typed, the Chinese characters would need xdotool's keymap remapping,
    // which races with the program reading the keymap: they come by paste.
    ASSERT_EQ(TypeInto(id, {}, "e2e"), "");
    m_tree.WriteFile("title.txt", "课程");
    ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-i", m_tree.PathOf("title.txt")}), 0);
    ASSERT_EQ(TypeInto(id, {"ctrl+v", "Return"}, ""), "");
    ASSERT_TRUE(WaitFor([&] { return !screen.HasWindow(CCourseSettingDlg::CAPTION); }, 10s))
        << "the dialog stayed open: " << ReadFileText(BoxLogPath());
    const std::string course = save + "单章节/e2e课程/";
    EXPECT_TRUE(fs::is_directory(course + "model"));
    EXPECT_TRUE(fs::is_regular_file(course + "Leafer"));
    EXPECT_EQ(::access((course + "Leafer").c_str(), X_OK), 0) << "the course's viewer is not executable";
    EXPECT_TRUE(fs::is_regular_file(course + "001/Flarebox/index.html"));
    EXPECT_TRUE(fs::is_directory(course + "001/Flarebox/Data"));
    EXPECT_TRUE(fs::is_directory(course + "001/Flarebox/Images"));
    EXPECT_EQ(NamesIn(save + "单章节"), std::set<std::string>{"e2e课程"});

    ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    EXPECT_EQ(ReadFileText(BoxLogPath()), boxesAtStart + warning + "退出\t是否退出铭学？\n");
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file(DataFile("config.xml").c_str()));
    const pugi::xml_node single = config.select_node("/config/course/SingCourse").node();
    EXPECT_EQ(std::string(single.child("CourseName").text().as_string()), "e2e课程");
    EXPECT_EQ(std::string(single.child("ChapterName").text().as_string()), "第一讲");
    EXPECT_EQ(std::string(single.child("CourseDir").text().as_string()), save + "单章节/e2e课程");
    EXPECT_EQ(std::string(single.child("ChapterDir").text().as_string()), course + "001");
    EXPECT_EQ(std::string(single.child("TeacherName").text().as_string()), "张老师");
}

namespace {

constexpr char LOGIN_CAPTION[] = "登录到铭学";
constexpr char LONG_NAME[] = "teacher-e2e-account";
constexpr char E2E_TOKEN[] = "e2e-token-5d1c0b77";

// The screen's rectangle (left, top, width, height) as an image; null when
// the screen cannot be read.
QImage ScreenPart(const CXScreen& screen, const std::string& file, int left, int top, int width, int height)
{
    if (!screen.Save(file))
        return QImage();
    return QImage(QString::fromStdString(file)).copy(left, top, width, height).convertToFormat(QImage::Format_RGB32);
}

int AuthorizeCount(CCloudStubProcess& stub, const std::string& uid = std::string())
{
    int count = 0;
    for (const Json::Value& request : stub.RequestLog()) {
        if (request["endpoint"].asString() == "authorize" && (uid.empty() || request["query"]["uid"].asString() == uid))
            ++count;
    }
    return count;
}

} // namespace

// The teacher logs in from the title bar, typing into the login dialog: blank
// and wrong passwords are refused with their boxes, the right one logs in and
// the title bar shows the name; the next start logs in by itself; 注销 logs
// out for good, and the dialog still offers the names. With
// TAVRO_SCREENSHOT_DIR set the dialog with its offered names is saved there.
TEST_F(LecternProgramTest, TheTeacherLogsInFromTheTitleBarAndStaysLoggedInUntilTheLogout)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    const CXScreen screen = CXScreen::FromEnvironment();
    ASSERT_FALSE(screen.Display().empty()) << "needs the X server that test.sh starts";
    CCloudStubProcess stub;
    ASSERT_TRUE(stub.IsRunning());
    ASSERT_TRUE(stub.AddAccount(LONG_NAME, "secret"));
    ASSERT_TRUE(stub.AddAccount("../x", "secret"));
    std::vector<std::string> environment = XcbEnvironment(screen.Display());
    environment.push_back("TAVRO_CLOUD_API=" + stub.BaseUrl());
    environment.push_back("TAVRO_ONLINE_PROBE=");
    const char* screenshots = std::getenv("TAVRO_SCREENSHOT_DIR");
    const std::string shot = m_tree.PathOf("screen.png");
    const std::string userFolder = m_dataFolder + "User";

    CXScreen::Place place;
    // Starts the program and waits until its window is up and the media
    // settings it opens without a camera are closed.
    const auto start = [&](CTestChildProcess& lectern) {
        ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, environment));
        std::string id;
        ASSERT_TRUE(WaitFor([&] { return !(id = screen.WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
        ASSERT_TRUE(WaitFor([&] { return (place = screen.PlaceOf(id)).viewable; }, 10s));
        ASSERT_TRUE(screen.DismissWithEscape("系统设置", 20s));
    };
    // The title bar from the user name's place to the end of 注册, as it
    // looks logged out; the name shows when it looks otherwise.
    QImage loggedOut;
    const auto titlePart = [&] { return ScreenPart(screen, shot, place.x + 561, place.y + 10, 160, 29); };
    const auto nameShown = [&] {
        const QImage now = titlePart();
        return !now.isNull() && now != loggedOut;
    };
    const auto clickTitleButton = [&] {
        return RunProgram(
            {"xdotool", "mousemove", std::to_string(place.x + 751), std::to_string(place.y + 24), "click", "1"});
    };
    // Opens the login dialog with 登录; its window id.
    const auto openLogin = [&] {
        std::string id;
        if (clickTitleButton() != 0 || !WaitFor([&] { return !(id = screen.WindowId(LOGIN_CAPTION)).empty(); }, 10s) ||
            !WaitFor([&] { return screen.PlaceOf(id).viewable; }, 10s))
            return std::string();
        return id;
    };
    const auto boxesWith = [&](const std::string& line) {
        return WaitFor([&] { return ReadFileText(BoxLogPath()).find(line) != std::string::npos; }, 10s);
    };
    const auto close = [&](CTestChildProcess& lectern) {
        ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
        ASSERT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    };

    {
        CTestChildProcess lectern;
        start(lectern);
        loggedOut = titlePart();
        ASSERT_FALSE(loggedOut.isNull());
        std::string id = openLogin();
        ASSERT_FALSE(id.empty()) << "登录 opened no dialog";
        const CXScreen::Place dialog = screen.PlaceOf(id);
        const CXScreen::Place root = screen.Root();
        const CPoint expected = CLoginDlg::Placement(CSize(root.width, root.height));
        EXPECT_EQ(dialog.x, expected.x);
        EXPECT_EQ(dialog.y, expected.y);
        EXPECT_EQ(dialog.width, CLoginDlg::WIDTH);

        // A name without a password: refused, nothing sent.
        ASSERT_EQ(TypeInto(id, {"Tab", "Return"}, "../x"), "");
        EXPECT_TRUE(boxesWith("错误\t用户名或密码不能为空\n")) << ReadFileText(BoxLogPath());
        EXPECT_EQ(AuthorizeCount(stub), 0);
        // A wrong password: refused after the request, nothing written.
        ASSERT_EQ(TypeInto(id, {"Return"}, "wrong"), "");
        EXPECT_TRUE(boxesWith("错误\t登录失败\n")) << ReadFileText(BoxLogPath());
        EXPECT_EQ(AuthorizeCount(stub), 1);
        EXPECT_FALSE(fs::exists(userFolder));
        EXPECT_TRUE(screen.HasWindow(LOGIN_CAPTION));
        // The right password (the wrong one was cleared): "../x" logs in, and
        // its files stay inside User.
        ASSERT_EQ(TypeInto(id, {"Return"}, "secret"), "");
        ASSERT_TRUE(WaitFor([&] { return !screen.HasWindow(LOGIN_CAPTION); }, 10s)) << ReadFileText(BoxLogPath());
        EXPECT_TRUE(WaitFor(nameShown, 5s)) << "the title bar shows no name";
        EXPECT_TRUE(fs::is_regular_file(userFolder + "/user.dat"));
        EXPECT_TRUE(fs::is_regular_file(userFolder + "/%2E.%2Fx/user.dat"));
        EXPECT_EQ(NamesIn(userFolder), (std::set<std::string>{"%2E.%2Fx", "user.dat"}));
        EXPECT_FALSE(fs::exists(m_dataFolder + "x"));
        EXPECT_EQ(NamesIn(m_dataHome), std::set<std::string>{"Tavro"});

        // 注销, then the long name logs in.
        ASSERT_EQ(clickTitleButton(), 0);
        EXPECT_TRUE(WaitFor([&] { return !nameShown(); }, 5s)) << "the name stayed after the logout";
        EXPECT_FALSE(fs::exists(userFolder + "/user.dat"));
        id = openLogin();
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(TypeInto(id, {}, LONG_NAME), "");
        ASSERT_EQ(TypeInto(id, {"Tab"}, ""), "");
        ASSERT_EQ(TypeInto(id, {"Return"}, "secret"), "");
        ASSERT_TRUE(WaitFor([&] { return !screen.HasWindow(LOGIN_CAPTION); }, 10s)) << ReadFileText(BoxLogPath());
        EXPECT_TRUE(WaitFor(nameShown, 5s));
        close(lectern);
    }

    // The next start logs in by itself, with no click.
    ASSERT_TRUE(stub.ClearLog());
    ASSERT_TRUE(
        stub.AddFault("authorize", "reply", {{"status", "200"}}, std::string(R"({"token":")") + E2E_TOKEN + "\"}"));
    {
        CTestChildProcess lectern;
        start(lectern);
        EXPECT_EQ(AuthorizeCount(stub, LONG_NAME), 1);
        EXPECT_TRUE(WaitFor(nameShown, 5s)) << "the saved login shows no name";
        // 注销: logged out for good.
        ASSERT_EQ(clickTitleButton(), 0);
        EXPECT_TRUE(WaitFor([&] { return !nameShown(); }, 5s));
        EXPECT_FALSE(fs::exists(userFolder + "/user.dat"));
        close(lectern);
    }

    // The start after the logout stays logged out; the dialog offers both
    // names (sorted), and the first of them logs in from the list.
    ASSERT_TRUE(stub.ClearLog());
    {
        CTestChildProcess lectern;
        start(lectern);
        EXPECT_EQ(AuthorizeCount(stub), 0);
        EXPECT_FALSE(nameShown());
        const std::string id = openLogin();
        ASSERT_FALSE(id.empty());
        const CXScreen::Place dialog = screen.PlaceOf(id);
        // The combo's arrow opens its list, a window of its own; then the
        // first item under the field.
        const auto shownWindows = [&] {
            std::string found;
            screen.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(lectern.Pid()), ""}, &found);
            return std::count(found.begin(), found.end(), '\n');
        };
        const auto before = shownWindows();
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(dialog.x + 143 + 250 - 12),
                              std::to_string(dialog.y + 92), "click", "1"}),
                  0);
        EXPECT_TRUE(WaitFor([&] { return shownWindows() > before; }, 5s)) << "no list dropped";
        if (screenshots != nullptr) {
            fs::create_directories(screenshots);
            EXPECT_TRUE(screen.Save(std::string(screenshots) + "/lectern-login-dialog.png"));
        }
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(dialog.x + 200), std::to_string(dialog.y + 115),
                              "click", "1"}),
                  0);
        ASSERT_EQ(TypeInto(id, {"Tab"}, ""), "");
        ASSERT_EQ(TypeInto(id, {"Return"}, "secret"), "");
        ASSERT_TRUE(WaitFor([&] { return !screen.HasWindow(LOGIN_CAPTION); }, 10s)) << ReadFileText(BoxLogPath());
        EXPECT_EQ(AuthorizeCount(stub, "../x"), 1) << "the first offered name is \"../x\"";
        close(lectern);
    }

    const std::string logs = LogText(LogFolder());
    EXPECT_NE(logs.find("CLoginDlg::OnOKBtnClick"), std::string::npos);
    EXPECT_EQ(logs.find("5ebe2294ecd0e0f08eab7690d2a6ee69"), std::string::npos) << "the digest was logged";
    EXPECT_EQ(logs.find(E2E_TOKEN), std::string::npos) << "the token was logged";
}
