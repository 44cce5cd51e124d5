// The recorder program's window as the teacher meets it, on an X server of
// the test's own: placed and drawn, its settings menu, the course setting
// dialog and the login from the title bar.
#include "lectern/app/tests/LecternProgramFixture.h"

#include "lectern/app/CourseSettingDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/LoginDlg.h"

#include "lectern/core/SavePathChooser.h"

#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/JsonText.h"
#include "framework/system/MessageTypes.h"
#include "framework/system/RemoteWindow.h"

#include "markup/Markup.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QImage>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using ::testing::HasSubstr;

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
