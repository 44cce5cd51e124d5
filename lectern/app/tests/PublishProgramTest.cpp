// Publishing from the single-chapter course list of the running recorder, on
// an X server of the test's own, against the local cloud service: clicks as a
// user makes them queue the courses, which go up one after the other, are
// stored byte for byte and shared; a missing course and a refused file are
// reported and do not stop the queue. A stub opener records what the share
// dialog opens; message boxes are answered into a file.
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/LoginDlg.h"
#include "lectern/app/ViewShareDlg.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SettingsFile.h"

#include "publishing/FileCipher.h"
#include "publishing/SavedLogins.h"

#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <QUrlQuery>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr int SCREEN_WIDTH = 1366;
constexpr int SCREEN_HEIGHT = 768;
constexpr const char* TEACHER = "张老师";
constexpr const char* ACCOUNT = "teacher";
constexpr const char* PASSWORD = "secret";
constexpr const char* QQ_HOST = "https://qq.example.org";
// The single-chapter courses, in the library's (and the list's) order.
constexpr const char* CHINESE = "勾股 定理";
constexpr const char* ASCII = "Euclid&Co";
constexpr const char* GONE = "Gone";
constexpr const char* REFUSED = "Refused";
constexpr const char* NEXT = "Next";
constexpr const char* FAILURE_BOX = "发布课程\t上传遇到问题，发布课程失败\n";
constexpr const char* MISSING_BOX = "警告\t该课程不存在，请删除该课程\n";

// The list's client area within the main window.
constexpr int LIST_LEFT = 599;
constexpr int LIST_TOP = 81;
constexpr int ROW = 40;
constexpr int STRIP = 48;

// What a course folder holds that goes up, and what the clip editor leaves
// behind that must not.
const std::vector<std::string> SENT_FILES = {"001/Flarebox/index.html", "001/Flarebox/Data/screen.mp4",
                                             "001/Flarebox/Data/课件 1.xml", "001/empty.dat"};
const std::vector<std::string> LEFTOVERS = {"001_backup/001/Flarebox/index.html", "001/Flarebox/Data/screen_0.mp4",
                                            "001/Flarebox/Data/screen.mp4.joining.mp4"};

std::string ReadIfThere(const std::string& path)
{
    return fs::exists(path) ? ReadFileText(path) : std::string();
}

// 524289 bytes (one block of 512 KiB and one byte), different for each seed.
std::string BigContent(unsigned seed)
{
    std::string bytes(524289, '\0');
    unsigned value = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

long Occurrences(const std::string& text, const std::string& part)
{
    long count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Established TCP connections of this network namespace to 127.0.0.1:port:
// a request the cloud service holds back is one of them.
int OpenConnectionsTo(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (remote == wanted && state == "01")
            ++count;
    }
    return count;
}

struct StoredCourse
{
    bool found = false;
    int status = -1;
    std::string url;
};

// One request of the service's log and the course it belongs to.
struct SeenRequest
{
    std::string endpoint;
    std::string path;      // the decoded "path" value
    std::string basenames; // the decoded "basenames" value (moxcreate)
    int status = 0;
};

class PublishProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value()) << "another recorder is running";
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount(ACCOUNT, PASSWORD));
        ASSERT_TRUE(m_server.Start(24, {}, SCREEN_WIDTH, SCREEN_HEIGHT));
        m_display = std::make_unique<CScopedEnv>("DISPLAY", m_server.Display());

        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_dataFolder = m_tree.PathOf("home/.local/share/Tavro/");
        m_tree.MakeFolder("home/.local/share/Tavro");
        m_tree.WriteFile("opener.sh",
                         "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" + m_tree.PathOf("opened.txt") + "\"\n");
        ::chmod(m_tree.PathOf("opener.sh").c_str(), 0755);

        unsigned seed = 1;
        for (const char* name : {CHINESE, ASCII, GONE, REFUSED, NEXT}) {
            const std::string course = "save/单章节/" + std::string(name) + "/";
            m_tree.MakeFolder(course + "navigate");
            m_tree.WriteFile(course + "001/Flarebox/index.html", "<html>" + std::string(name) + "</html>\n");
            if (name == std::string(REFUSED) || name == std::string(NEXT))
                continue;
            m_tree.WriteFile(course + "001/Flarebox/Data/screen.mp4", BigContent(seed++));
            m_tree.WriteFile(course + "001/Flarebox/Data/课件 1.xml", "<课件>" + std::string(name) + "</课件>\n");
            m_tree.WriteFile(course + "001/empty.dat", "");
            for (const std::string& leftover : LEFTOVERS)
                m_tree.WriteFile(course + leftover, "left over " + leftover);
        }

        // The library: five unpublished courses, and the teacher's name.
        ResetSettings();
        g_SavePath = m_tree.PathOf("save/");
        g_TeacherName = TEACHER;
        g_VideoDev = "camera";
        for (const char* name : {CHINESE, ASCII, GONE, REFUSED, NEXT}) {
            auto course = std::make_unique<CourseInfo>();
            course->Name = name;
            course->TeacherName = TEACHER;
            course->Path = CoursePath(name);
            course->CreateTime = "2024-05-06 07:08:09";
            course->LastModTime = course->CreateTime;
            g_SingCourseList.push_back(std::move(course));
        }
        ASSERT_TRUE(CSettingsFile::Save(m_dataFolder));
        ASSERT_TRUE(CCourseLibraryFile::Save(m_dataFolder));
        FreeCourseLists();
        ResetSettings();
    }

    void TearDown() override
    {
        // The stalls the test set up end with it, whatever happened.
        m_stub.ReleaseStalls();
    }

    std::string CoursePath(const std::string& name) const { return m_tree.PathOf("save/单章节/") + name; }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_server.Display());
        environment.insert(environment.end(),
                           {
                               std::string(CMessageBoxLog::VARIABLE) + "=" + m_tree.PathOf("boxes.txt"),
                               // The failure box is answered with 取消上传.
                               std::string(CMessageBoxLog::CANCEL_VARIABLE) + "=发布课程",
                               "TAVRO_CLOUD_API=" + m_stub.BaseUrl(),
                               "TAVRO_SHARE_PAGE=" + m_stub.BaseUrl(),
                               "TAVRO_ONLINE_PROBE=",
                               "TAVRO_QQ_SHARE_HOST=" + std::string(QQ_HOST),
                               "TAVRO_OPENER=" + m_tree.PathOf("opener.sh"),
                               "TAVRO_STATISTICS=http://127.0.0.1:9",
                               "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                           });
        return environment;
    }

    CXScreen Screen() const { return CXScreen(m_server.Display()); }
    std::string Boxes() const { return ReadIfThere(m_tree.PathOf("boxes.txt")); }
    std::string Opened() const { return ReadIfThere(m_tree.PathOf("opened.txt")); }

    // Starts the program and waits until its window is up and the media
    // settings it opens without devices are closed.
    void StartLectern()
    {
        ASSERT_TRUE(m_lectern.Start({LECTERN_PROGRAM}, Environment()));
        std::string id;
        ASSERT_TRUE(WaitFor([&] { return !(id = Screen().WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
        CXScreen::Place place;
        ASSERT_TRUE(WaitFor([&] { return (place = Screen().PlaceOf(id)).viewable; }, 10s));
        m_left = place.x;
        m_top = place.y;
        ASSERT_TRUE(Screen().DismissWithEscape("系统设置", 20s));
    }

    void CloseLectern()
    {
        ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
        ASSERT_EQ(m_lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    }

    int Xdotool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "xdotool");
        return Screen().Run(arguments);
    }

    // Clicks a point of the course list (its client coordinates).
    void ClickList(int x, int y) const
    {
        ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(m_left + LIST_LEFT + x),
                           std::to_string(m_top + LIST_TOP + y), "click", "1"}),
                  0);
    }

    std::string ListPixel(int x, int y) const
    {
        return Screen().Pixel(m_left + LIST_LEFT + x, m_top + LIST_TOP + y, m_tree.PathOf(""));
    }

    // The top of a row in the list: rows are 40 pixels, the expanded one 88.
    int RowTop(int row) const { return row * ROW + (m_expanded >= 0 && m_expanded < row ? STRIP : 0); }

    // Clicks a row's title to expand it and waits for its action strip.
    void ExpandRow(int row)
    {
        if (m_expanded == row)
            return;
        ClickList(100, RowTop(row) + ROW / 2);
        m_expanded = row;
        ASSERT_TRUE(WaitFor([&] { return ListPixel(5, RowTop(row) + ROW + STRIP / 2) == "#ebebeb"; }, 10s))
            << "row " << row << " did not expand";
    }

    // Expands a row and clicks its publish button (the strip's third spot).
    void ClickPublish(int row)
    {
        ExpandRow(row);
        ClickList(175, RowTop(row) + ROW + STRIP / 2);
    }

    // The caption under a row's publish button (list coordinates), as the
    // screen shows it; null when the screen cannot be read.
    QImage PublishCaption(int row) const
    {
        const std::string file = m_tree.PathOf("screen.png");
        if (!Screen().Save(file))
            return QImage();
        return QImage(QString::fromStdString(file))
            .copy(m_left + LIST_LEFT + 143, m_top + LIST_TOP + RowTop(row) + ROW + 27, 64, 20)
            .convertToFormat(QImage::Format_RGB32);
    }

    // Clicks a row's publish button and waits until its caption changes (发布
    // becomes 取消发布 once the course is queued).
    void QueueCourse(int row)
    {
        ExpandRow(row);
        // The screen grabs show the pointer: it waits outside the window.
        ASSERT_EQ(Xdotool({"mousemove", "--sync", "1", "1"}), 0);
        const QImage before = PublishCaption(row);
        ASSERT_FALSE(before.isNull());
        ClickPublish(row);
        ASSERT_EQ(Xdotool({"mousemove", "--sync", "1", "1"}), 0);
        ASSERT_TRUE(WaitFor(
            [&] {
                const QImage now = PublishCaption(row);
                return !now.isNull() && now != before;
            },
            10s))
            << "row " << row << " was not queued";
    }

    // Clicks a point of a window (its own coordinates).
    void ClickWindow(const std::string& id, int x, int y) const
    {
        const CXScreen::Place place = Screen().PlaceOf(id);
        ASSERT_EQ(
            Xdotool({"mousemove", "--sync", std::to_string(place.x + x), std::to_string(place.y + y), "click", "1"}),
            0);
    }

    // Waits for a shown share dialog other than the one with id "before".
    std::string WaitForShareDialog(const std::string& before = std::string()) const
    {
        std::string id;
        WaitFor(
            [&] {
                id = Screen().WindowId(CViewShareDlg::CAPTION);
                return !id.empty() && id != before && Screen().PlaceOf(id).viewable;
            },
            30s);
        return id != before ? id : std::string();
    }

    // Closes a share dialog with its 确认.
    void ConfirmShareDialog(const std::string& id) const
    {
        ClickWindow(id, CViewShareDlg::WIDTH - 60, CViewShareDlg::HEIGHT - 30);
        ASSERT_TRUE(WaitFor([&] { return !Screen().PlaceOf(id).viewable; }, 10s)) << "确认 left the dialog open";
    }

    // Focuses a window and types text, then keys.
    void TypeInto(const std::string& id, const std::string& text, const std::vector<std::string>& keys) const
    {
        ASSERT_EQ(Xdotool({"windowfocus", "--sync", id}), 0);
        if (!text.empty()) {
            ASSERT_EQ(Xdotool({"type", "--delay", "20", text}), 0);
        }
        std::vector<std::string> command = {"key", "--delay", "20"};
        command.insert(command.end(), keys.begin(), keys.end());
        if (!keys.empty()) {
            ASSERT_EQ(Xdotool(command), 0);
        }
    }

    // Waits (a few seconds at most) until courses.xml holds the course with
    // that status; the course as the file holds it then.
    StoredCourse StoredWith(const std::string& name, int status) const
    {
        StoredCourse stored;
        WaitFor([&] { return (stored = Stored(name)).status == status; }, 5s);
        return stored;
    }

    // A course as courses.xml holds it now.
    StoredCourse Stored(const std::string& name) const
    {
        StoredCourse stored;
        CCourseLibraryFile::Load(m_dataFolder);
        for (const auto& course : g_SingCourseList) {
            if (course->Name == name)
                stored = {true, course->Status, course->PublishURL};
        }
        FreeCourseLists();
        return stored;
    }

    std::vector<SeenRequest> Requests()
    {
        std::vector<SeenRequest> requests;
        for (const Json::Value& entry : m_stub.RequestLog()) {
            requests.push_back({entry["endpoint"].asString(), entry["query"].get("path", "").asString(),
                                entry["query"].get("basenames", "").asString(), entry["status"].asInt()});
        }
        return requests;
    }

    // Whether a request belongs to the course: a file under its folder, or its share.
    static bool BelongsTo(const SeenRequest& request, const std::string& name)
    {
        if (request.endpoint == "moxcreate")
            return request.basenames == Lower(name);
        return request.path.rfind(name + "/", 0) == 0;
    }

    // The files of a course (relative to its folder) the service took whole:
    // known by their hash, or joined from their blocks.
    static std::set<std::string> CompletedFiles(const std::vector<SeenRequest>& requests, const std::string& name)
    {
        std::set<std::string> files;
        for (const SeenRequest& request : requests) {
            if ((request.endpoint == "uploadwithhash" || request.endpoint == "uploadwithblocks") &&
                request.status == 200 && BelongsTo(request, name))
                files.insert(request.path.substr(name.size() + 1));
        }
        return files;
    }

    static std::set<std::string> ExpectedFiles()
    {
        std::set<std::string> files(SENT_FILES.begin(), SENT_FILES.end());
        files.insert("navigate/cloudconfig.xml");
        return files;
    }

    // The share link of a course as the service's address for it.
    bool IsShareLink(const std::string& url) const
    {
        const std::string prefix = m_stub.BaseUrl() + "/cloud/";
        return url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0;
    }

    // The QR code's text, as zbarimg reads it.
    static std::string QrText(const std::string& bitmap)
    {
        std::string decoded;
        // zbarimg's complaints about the missing system bus go to its standard error.
        if (RunProgram({"sh", "-c", "zbarimg -q --raw \"$1\" 2>/dev/null", "sh", bitmap}, &decoded) != 0)
            return "<no code: " + decoded + ">";
        return decoded;
    }

    void SaveScreenshot(const std::string& name) const
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            fs::create_directories(folder);
            EXPECT_TRUE(Screen().Save(std::string(folder) + "/" + name));
        }
    }

    // Waits until a request is held open by the service (a stall).
    bool RequestHeld()
    {
        return WaitFor([&] { return OpenConnectionsTo(m_stub.Port()) > 0; }, 20s);
    }

    CCloudStubProcess m_stub;
    CPrivateXServer m_server;
    std::unique_ptr<CScopedEnv> m_display;
    CTempTree m_tree;
    std::string m_dataFolder;
    CTestChildProcess m_lectern;
    int m_left = 0;
    int m_top = 0;
    int m_expanded = -1;
};

std::string ExpectedCloudConfig()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<username>") + TEACHER +
           "</username>\n\t<sitecode>gyhtjdanrk</sitecode>\n</config>\n";
}

// Not logged in, the teacher publishes two courses: the first click asks for
// the login, then both courses are queued and go up one after the other, each
// stored whole and shared; the share dialog hands its link and the QQ page to
// the opener. With TAVRO_SCREENSHOT_DIR set the list is saved while the first
// course goes up.
TEST_F(PublishProgramTest, TwoCoursesGoUpOneAfterTheOtherAndAreShared)
{
    // The first course's first file waits two seconds, so that its progress
    // shows, and its share waits until the second course is queued.
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "stall", {{"seconds", "2"}}));
    ASSERT_TRUE(m_stub.AddFault("moxcreate", "stall", {{"seconds", "60"}}));
    ASSERT_NO_FATAL_FAILURE(StartLectern());

    ClickPublish(0);
    std::string login;
    ASSERT_TRUE(WaitFor([&] { return !(login = Screen().WindowId(CLoginDlg::CAPTION)).empty(); }, 10s))
        << "发布 asked for no login";
    ASSERT_TRUE(WaitFor([&] { return Screen().PlaceOf(login).viewable; }, 10s));
    ASSERT_NO_FATAL_FAILURE(TypeInto(login, ACCOUNT, {"Tab"}));
    ASSERT_NO_FATAL_FAILURE(TypeInto(login, PASSWORD, {"Return"}));
    ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow(CLoginDlg::CAPTION); }, 10s)) << Boxes();

    // The first course goes up: its row shows the progress line.
    EXPECT_TRUE(WaitFor([&] { return ListPixel(1, RowTop(0) + ROW - 1) == "#96e700"; }, 20s))
        << "no progress line while the course goes up";
    // Every file of it is sent; only its share is held back.
    ASSERT_TRUE(WaitFor([&] { return CompletedFiles(Requests(), CHINESE) == ExpectedFiles(); }, 30s))
        << "the first course's files did not all go up";

    ASSERT_NO_FATAL_FAILURE(QueueCourse(1));
    ASSERT_TRUE(RequestHeld());
    SaveScreenshot("publish-uploading.png");
    ASSERT_TRUE(m_stub.ReleaseStalls());

    const std::string first = WaitForShareDialog();
    ASSERT_FALSE(first.empty()) << "no share dialog for the first course: " << Boxes();
    ConfirmShareDialog(first);
    const std::string second = WaitForShareDialog(first);
    ASSERT_FALSE(second.empty()) << "no share dialog for the second course: " << Boxes();

    // Both are published in the library while the program runs.
    const StoredCourse chinese = StoredWith(CHINESE, 3);
    const StoredCourse ascii = StoredWith(ASCII, 3);
    EXPECT_EQ(chinese.status, 3);
    EXPECT_EQ(ascii.status, 3);
    EXPECT_TRUE(IsShareLink(chinese.url)) << chinese.url;
    EXPECT_TRUE(IsShareLink(ascii.url)) << ascii.url;
    EXPECT_NE(chinese.url, ascii.url);

    // The address goes to the opener exactly; the QQ button gives it the page
    // whose title holds the whole name and the address.
    // Each opening is two lines: the number of arguments and the argument.
    const auto openedLines = [&] { return Occurrences(Opened(), "\n"); };
    ClickWindow(second, 200, 147);
    ASSERT_TRUE(WaitFor([&] { return openedLines() >= 2; }, 10s)) << "the address opened nothing";
    EXPECT_EQ(Opened(), "1\n" + ascii.url + "\n");
    const std::size_t linkLength = Opened().size();
    ClickWindow(second, 236, 196);
    ASSERT_TRUE(WaitFor([&] { return openedLines() >= 4; }, 10s)) << "the QQ button opened nothing";
    const std::string qqLine = Opened().substr(linkLength);
    ASSERT_EQ(qqLine.rfind("1\n", 0), 0u) << qqLine;
    const QUrl qq(QString::fromStdString(qqLine.substr(2, qqLine.size() - 3)));
    EXPECT_EQ(qq.toString(QUrl::RemoveQuery).toStdString(), std::string(QQ_HOST) + "/widget/shareqq/index.html");
    const QUrlQuery query(qq);
    const std::string title = query.queryItemValue("title", QUrl::FullyDecoded).toStdString();
    EXPECT_NE(title.find(std::string("《") + ASCII + "》"), std::string::npos) << title;
    EXPECT_NE(title.find(ascii.url), std::string::npos) << title;
    EXPECT_EQ(query.queryItemValue("url", QUrl::FullyDecoded).toStdString(), ascii.url);
    ConfirmShareDialog(second);

    // One course after the other, each ending with its share.
    const std::vector<SeenRequest> requests = Requests();
    long lastOfFirst = -1;
    long firstOfSecond = -1;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (BelongsTo(requests[i], CHINESE))
            lastOfFirst = static_cast<long>(i);
        if (BelongsTo(requests[i], ASCII) && firstOfSecond < 0)
            firstOfSecond = static_cast<long>(i);
        for (const std::string& leftover : LEFTOVERS)
            EXPECT_EQ(requests[i].path.find(leftover), std::string::npos) << "a leftover went up: " << requests[i].path;
    }
    ASSERT_GE(lastOfFirst, 0);
    ASSERT_GE(firstOfSecond, 0);
    EXPECT_LT(lastOfFirst, firstOfSecond) << "the second course started before the first had ended";
    for (const std::string name : {CHINESE, ASCII}) {
        SCOPED_TRACE(name);
        std::vector<SeenRequest> own;
        std::set<std::string> offered;
        for (const SeenRequest& request : requests) {
            if (!BelongsTo(request, name))
                continue;
            own.push_back(request);
            if (request.endpoint != "moxcreate")
                offered.insert(request.path.substr(name.size() + 1));
        }
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.back().endpoint, "moxcreate");
        EXPECT_EQ(own.back().basenames, Lower(name));
        EXPECT_EQ(own.back().status, 200);
        const std::set<std::string> expected = ExpectedFiles();
        EXPECT_EQ(offered, expected) << "every file of the course and nothing else is named";
        EXPECT_EQ(CompletedFiles(requests, name), expected);

        // What the service stores equals the folder, cloudconfig.xml included.
        const std::string folder = CoursePath(name) + "/";
        for (const std::string& relative : expected) {
            std::string stored;
            EXPECT_TRUE(m_stub.FileContent(name + "/" + relative, stored)) << relative << " is not stored";
            EXPECT_TRUE(stored == ReadIfThere(folder + relative)) << relative << " differs";
        }
        EXPECT_EQ(ReadIfThere(folder + "navigate/cloudconfig.xml"), ExpectedCloudConfig());
        const StoredCourse course = Stored(name);
        EXPECT_EQ(QrText(folder + "navigate/qrcode.bmp"), course.url + "\n");
    }

    CloseLectern();
    for (const auto& [name, url] : {std::pair<std::string, std::string>{CHINESE, chinese.url}, {ASCII, ascii.url}}) {
        const StoredCourse stored = Stored(name);
        EXPECT_EQ(stored.status, 3) << name;
        EXPECT_EQ(stored.url, url) << name;
    }
    EXPECT_EQ(Boxes().find("发布课程"), std::string::npos) << Boxes();
}

// The README's recipe as a teacher follows it: the local cloud service with
// its port file and the account teacher:secret, the recorder with only
// TAVRO_CLOUD_API and TAVRO_SHARE_PAGE pointing at it (the online probe
// follows the service), the login through its dialog, then a course
// published and shared. (The statistics and the update check are pointed at
// a closed port of 127.0.0.1 here, since tests reach no other host.)
TEST_F(PublishProgramTest, TheReadmeRecipeLogsInAsTeacherAndPublishesACourse)
{
    const std::string portFile = m_tree.PathOf("stub.port");
    CTestChildProcess stub;
    ASSERT_TRUE(stub.Start({CLOUDSTUB_PROGRAM, "--port-file", portFile, "--account", "teacher:secret"},
                           CTestChildProcess::EnvironmentWith({}), m_tree.PathOf("stub.txt")));
    ASSERT_TRUE(WaitFor([&] { return !ReadIfThere(portFile).empty(); }, 10s)) << "cloudstub wrote no port";
    std::string port = ReadIfThere(portFile);
    port.erase(port.find_last_not_of(" \n") + 1);
    const std::string service = "http://127.0.0.1:" + port;

    std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_server.Display());
    environment.insert(environment.end(), {
                                              std::string(CMessageBoxLog::VARIABLE) + "=" + m_tree.PathOf("boxes.txt"),
                                              "TAVRO_CLOUD_API=" + service,
                                              "TAVRO_SHARE_PAGE=" + service,
                                              "TAVRO_OPENER=" + m_tree.PathOf("opener.sh"),
                                              "TAVRO_STATISTICS=http://127.0.0.1:9",
                                              "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                                          });
    ASSERT_TRUE(m_lectern.Start({LECTERN_PROGRAM}, environment));
    std::string id;
    ASSERT_TRUE(WaitFor([&] { return !(id = Screen().WindowId(CLecternDlg::CAPTION)).empty(); }, 20s));
    CXScreen::Place place;
    ASSERT_TRUE(WaitFor([&] { return (place = Screen().PlaceOf(id)).viewable; }, 10s));
    m_left = place.x;
    m_top = place.y;
    ASSERT_TRUE(Screen().DismissWithEscape("系统设置", 20s));

    ClickPublish(0);
    std::string login;
    ASSERT_TRUE(WaitFor([&] { return !(login = Screen().WindowId(CLoginDlg::CAPTION)).empty(); }, 10s))
        << "发布 asked for no login";
    ASSERT_TRUE(WaitFor([&] { return Screen().PlaceOf(login).viewable; }, 10s));
    ASSERT_NO_FATAL_FAILURE(TypeInto(login, ACCOUNT, {"Tab"}));
    ASSERT_NO_FATAL_FAILURE(TypeInto(login, PASSWORD, {"Return"}));
    ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow(CLoginDlg::CAPTION); }, 20s)) << Boxes();

    const std::string shared = WaitForShareDialog();
    ASSERT_FALSE(shared.empty()) << "no share dialog: " << Boxes();
    const StoredCourse course = StoredWith(CHINESE, 3);
    EXPECT_EQ(course.status, 3);
    EXPECT_EQ(course.url.rfind(service + "/cloud/", 0), 0u) << course.url;
    ConfirmShareDialog(shared);
    CloseLectern();
    EXPECT_EQ(Boxes(), "退出\t是否退出铭学？\n") << "no \"登录失败\"";
}

// Logged in from the saved login: a course whose folder went away is refused
// with the warning and sends nothing; a course with a file the service
// refuses fails with the box, 取消上传 leaves it failed, and the course queued
// behind it still goes up.
TEST_F(PublishProgramTest, AMissingCourseAndARefusedFileDoNotStopTheQueue)
{
    ASSERT_TRUE(
        CSavedLogins::ForThisMachine(m_dataFolder + "User").Save(ACCOUNT, HashHex(PASSWORD), "2024-05-06 07:08:09"));
    ASSERT_NO_FATAL_FAILURE(StartLectern());
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<SeenRequest> requests = Requests();
            return std::any_of(requests.begin(), requests.end(),
                               [](const SeenRequest& r) { return r.endpoint == "authorize" && r.status == 200; });
        },
        10s))
        << "the saved login was not used";

    fs::remove_all(CoursePath(GONE));
    const std::size_t logged = Requests().size();
    ClickPublish(2);
    EXPECT_TRUE(WaitFor([&] { return Boxes().find(MISSING_BOX) != std::string::npos; }, 10s)) << Boxes();

    // The refused course's first request waits until the next course is queued.
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "stall", {{"seconds", "60"}}));
    ASSERT_TRUE(m_stub.AddFault("uploadwithblocks", "reply", {{"status", "400"}}));
    ClickPublish(3);
    ASSERT_TRUE(RequestHeld()) << "the refused course did not start";
    ASSERT_NO_FATAL_FAILURE(QueueCourse(4));
    ASSERT_TRUE(m_stub.ReleaseStalls());
    const std::string shared = WaitForShareDialog();
    ASSERT_FALSE(shared.empty()) << "the next course was not shared: " << Boxes();
    EXPECT_NE(Boxes().find(FAILURE_BOX), std::string::npos) << Boxes();
    EXPECT_EQ(StoredWith(REFUSED, 2).status, 2);
    EXPECT_EQ(Stored(REFUSED).url, "") << "a failed course got a link";
    EXPECT_EQ(StoredWith(NEXT, 3).status, 3);
    ConfirmShareDialog(shared);

    const std::vector<SeenRequest> requests = Requests();
    for (std::size_t i = logged; i < requests.size(); ++i)
        EXPECT_FALSE(BelongsTo(requests[i], GONE)) << requests[i].endpoint << " " << requests[i].path;
    long lastRefused = -1;
    long firstNext = -1;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (BelongsTo(requests[i], REFUSED))
            lastRefused = static_cast<long>(i);
        if (BelongsTo(requests[i], NEXT) && firstNext < 0)
            firstNext = static_cast<long>(i);
    }
    EXPECT_LT(lastRefused, firstNext);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const SeenRequest& r) { return r.endpoint == "moxcreate" && BelongsTo(r, REFUSED); }),
              0)
        << "a course with a refused file was shared";

    CloseLectern();
    EXPECT_EQ(Stored(REFUSED).status, 2);
    EXPECT_EQ(Stored(NEXT).status, 3);
    // Each box came once: the refused course was not offered again.
    for (const std::string box : {MISSING_BOX, FAILURE_BOX})
        EXPECT_EQ(Occurrences(Boxes(), box), 1) << Boxes();
}

} // namespace
