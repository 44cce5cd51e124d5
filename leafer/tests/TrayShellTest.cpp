// The hidden frame, its tray icon and the tray menu's commands, off-screen
// with a fake notification area. The viewer serves on the default ports, so
// these tests take turns with the program tests.
#include "leafer/app/MainFrame.h"
#include "leafer/app/ViewerAboutDlg.h"
#include "leafer/app/ViewerApp.h"
#include "leafer/server/WebServer.h"

#include "framework/window/FileChooser.h"
#include "framework/window/Menu.h"
#include "framework/window/MenuWindow.h"
#include "framework/window/tests/FakeNotifyArea.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"

#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int WAIT_MS = 10000;

// Answers the open-file dialog with a fixed page ("" = cancel).
class CPagePresenter : public IFileChooserPresenter
{
public:
    explicit CPagePresenter(std::string page) : m_page(std::move(page)) {}
    BOOL ChooseOpenFile(OpenFileName& request) override
    {
        ++m_asked;
        if (m_page.empty())
            return FALSE;
        request.FileName = m_page;
        return TRUE;
    }
    int m_asked = 0;

private:
    std::string m_page;
};

bool IsPortFree(int port)
{
    const int fd = CWebServer::OpenListeningSocket(port, 1);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Clicks an item of the tray menu once it is up.
void ChooseMenuItemLater(int index)
{
    QTimer::singleShot(20, [index] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(window, nullptr) << "the tray menu did not open";
        const CRect item = window->ItemRect(index);
        const QPoint at = ScreenPoint(*window, item.left + 5, item.top + item.Height() / 2);
        MouseMove(*window, at);
        MousePress(*window, at);
        MouseRelease(*window, at);
    });
}

// Runs action on the top-level window with the caption once it exists (polled
// by timers, so it also runs inside the modal loop that shows the window).
void WhenWindowAppears(const std::string& caption, std::function<void(CWnd&)> action, int triesLeft = 500)
{
    QTimer::singleShot(20, [caption, action = std::move(action), triesLeft]() mutable {
        if (CWnd* window = CWnd::FromHandle(FindTopLevelWindow(caption))) {
            action(*window);
            return;
        }
        if (triesLeft > 0)
            WhenWindowAppears(caption, std::move(action), triesLeft - 1);
    });
}

class TrayShellTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_tree.PathOf("browser.txt") + "\"\n");
        chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        setenv("TAVRO_OPENER", m_tree.PathOf("opener.sh").c_str(), 1);
        setenv("LEAFER_STUB_RECORD", m_tree.PathOf("stub.txt").c_str(), 1);
        m_tree.WriteFile("lib/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("lib/c1/index.htm", "one");
        m_tree.WriteFile("other/c2/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("other/c2/index.htm", "two");
        // The running viewer is a stand-in that records what it is started with.
        std::filesystem::create_directories(m_tree.PathOf("lib/c1"));
        std::filesystem::copy_file(STUB_VIEWER_NEW, m_tree.PathOf("lib/c1/Leafer"));
        m_app = std::make_unique<CViewerApp>(std::vector<std::string>{"Leafer"}, m_tree.PathOf("lib/c1/Leafer"),
                                             m_tree.PathOf("data"));
        m_frame = std::make_unique<CMainFrame>(*m_app, [this] { ++m_destroyed; });
        ASSERT_TRUE(m_frame->Create());
    }
    void TearDown() override
    {
        m_frame.reset();
        m_app->ExitInstance();
        SetFileChooserPresenter(nullptr);
        unsetenv("TAVRO_OPENER");
        CGuiTest::TearDown();
    }

    // The browser stub's lines once there are count of them.
    std::vector<std::string> BrowserUrls(size_t count)
    {
        std::vector<std::string> lines;
        PumpUntil(
            [&] {
                lines.clear();
                const std::string text = ReadFileText(m_tree.PathOf("browser.txt"));
                size_t begin = 0, end;
                while ((end = text.find('\n', begin)) != std::string::npos) {
                    lines.push_back(text.substr(begin, end - begin));
                    begin = end + 1;
                }
                return lines.size() >= count;
            },
            WAIT_MS);
        return lines;
    }

    void RightClick(POINT at = {200, 150}) { ASSERT_TRUE(m_area.Click(ENotifyIconClick::RightUp, at)); }

    CTempTree m_tree;
    CFakeNotifyArea m_area;
    std::unique_ptr<CViewerApp> m_app;
    std::unique_ptr<CMainFrame> m_frame;
    int m_destroyed = 0;
};

TEST_F(TrayShellTest, TheMenuOpensAtTheClickWithItsItemsAndTheFirstInBold)
{
    EXPECT_TRUE(m_area.m_shown);
    EXPECT_TRUE(m_frame->HasTrayIcon());
    EXPECT_EQ(m_area.m_tip, "Leafer\n岚桥课件浏览器");
    EXPECT_EQ(m_area.m_iconWidth, 32);
    EXPECT_FALSE(m_frame->IsWindowVisible()) << "the frame is never shown";

    bool seen = false;
    QTimer::singleShot(20, [&] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(window, nullptr) << "a right click opens the menu";
        CRect place;
        window->GetWindowRect(&place);
        EXPECT_EQ(place.left, 200);
        EXPECT_EQ(place.top, 150);
        const std::vector<CMenu::Item>& items = window->Menu().Items();
        const std::vector<std::pair<UINT_PTR, std::string>> expected = {
            {CTrayIcon::ID_OPEN_COURSE, "打开课件"},
            {CTrayIcon::ID_OPEN_OTHER_COURSE, "打开其它课件..."},
            {0, ""},
            {CTrayIcon::ID_APP_ABOUT, "关于(&A)..."},
            {0, ""},
            {CTrayIcon::ID_EXIT_VIEWER, "退出课件浏览(&S)"},
        };
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].id, expected[i].first);
            EXPECT_EQ(items[i].text, expected[i].second);
            EXPECT_EQ((items[i].flags & MF_SEPARATOR) != 0, expected[i].first == 0);
        }
        EXPECT_EQ(window->Menu().GetDefaultItem(), CTrayIcon::ID_OPEN_COURSE);
        seen = true;
        CMenu::EndTracking();
    });
    RightClick();
    ASSERT_TRUE(PumpUntil([&] { return seen; }, WAIT_MS));
    EXPECT_TRUE(PumpUntil([] { return CMenu::TrackingWindow(0) == nullptr; }));

    // A single left click does nothing.
    ASSERT_TRUE(m_area.Click(ENotifyIconClick::LeftUp, POINT{200, 150}));
    PumpFor(200);
    EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    EXPECT_EQ(m_destroyed, 0);
}

TEST_F(TrayShellTest, TheFramesOwnCommandsKeepTheTrayLogSwitchTheIconAndShowTheFrame)
{
    const auto notify = [&](LPARAM mouseMessage) {
        m_frame->SendMessage(CMainFrame::WM_TRAY_NOTIFY, CMainFrame::TRAY_ICON_ID, mouseMessage);
    };
    const auto menuState = [&](UINT id) {
        CMenu menu;
        m_frame->LoadFrameMenu(menu);
        return menu.GetMenuState(id, MF_BYCOMMAND);
    };
    CMenu menu;
    m_frame->LoadFrameMenu(menu);
    const std::vector<std::pair<UINT, std::string>> items = {
        {CMainFrame::ID_CLEAR_WINDOW, "清除窗口(&C)"},
        {CMainFrame::ID_CHANGE_TRAY_ICON, "改变托盘图标(&I)"},
        {CMainFrame::ID_TOGGLE_NOTIFICATIONS, "托盘通知消息(&N)"},
        {0, ""},
        {CMainFrame::ID_SHOW_MAIN_WINDOW, "显示主窗口(&S)"},
    };
    ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), items[i].first) << i;
    EXPECT_TRUE(menuState(CMainFrame::ID_CLEAR_WINDOW) & MF_GRAYED) << "nothing to clear yet";
    EXPECT_TRUE(menuState(CMainFrame::ID_TOGGLE_NOTIFICATIONS) & MF_CHECKED) << "the log is on at the start";

    // The log names each mouse message; others are unknown.
    notify(WM_MOUSEMOVE);
    notify(WM_LBUTTONUP);
    notify(0x0209); // the middle button's double click
    notify(0x020A);
    const std::string expected = "托盘通知消息: ID=134, lEvent=0x0200 WM_MOUSEMOVE\r\n"
                                 "托盘通知消息: ID=134, lEvent=0x0202 WM_LBUTTONUP\r\n"
                                 "托盘通知消息: ID=134, lEvent=0x0209 WM_MBUTTONDBLCLK\r\n"
                                 "托盘通知消息: ID=134, lEvent=0x020a (未知消息)\r\n";
    EXPECT_EQ(m_frame->TrayLog(), expected);
    EXPECT_NE(m_frame->LogView().GetText().find("lEvent=0x0202 WM_LBUTTONUP\n托盘通知消息"), std::string::npos);
    EXPECT_FALSE(menuState(CMainFrame::ID_CLEAR_WINDOW) & MF_GRAYED);

    // Off: nothing more is logged, and the item is no longer checked.
    m_frame->SendMessage(WM_COMMAND, CMainFrame::ID_TOGGLE_NOTIFICATIONS, 0);
    EXPECT_FALSE(m_frame->IsTrayLogOn());
    EXPECT_FALSE(menuState(CMainFrame::ID_TOGGLE_NOTIFICATIONS) & MF_CHECKED);
    notify(WM_LBUTTONDOWN);
    EXPECT_EQ(m_frame->TrayLog(), expected);
    m_frame->SendMessage(WM_COMMAND, CMainFrame::ID_CLEAR_WINDOW, 0);
    EXPECT_TRUE(m_frame->TrayLog().empty());
    EXPECT_TRUE(m_frame->LogView().GetText().empty());
    EXPECT_TRUE(menuState(CMainFrame::ID_CLEAR_WINDOW) & MF_GRAYED);

    // The icon switches between its two pictures and tips.
    const struct
    {
        UINT resource;
        std::string tip;
    } icons[] = {{CMainFrame::ICON_ALTERNATE, CMainFrame::ALTERNATE_TIP},
                 {CMainFrame::ICON_VIEWER, CMainFrame::TRAY_TIP}};
    for (const auto& icon : icons) {
        m_frame->SendMessage(WM_COMMAND, CMainFrame::ID_CHANGE_TRAY_ICON, 0);
        EXPECT_EQ(m_frame->TrayIconResource(), icon.resource);
        EXPECT_EQ(m_area.m_tip, icon.tip);
        EXPECT_TRUE(m_area.m_shown);
    }

    // Shown on request, with the status bar along its bottom.
    m_frame->SendMessage(WM_COMMAND, CMainFrame::ID_SHOW_MAIN_WINDOW, 0);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(m_frame->StatusBar().GetCount(), 4);
    EXPECT_EQ(m_frame->StatusBar().GetPaneText(1), "CAP");
    EXPECT_TRUE(m_frame->StatusBar().IsWindowVisible());
    EXPECT_EQ(m_destroyed, 0);
}

TEST_F(TrayShellTest, TheCommandsOpenTheCourseAgainShowAboutAndExitFreeingThePort)
{
    ASSERT_EQ(m_app->ServeCourse(m_tree.PathOf("lib/c1/index.htm")), CViewerApp::EStart::SERVING);
    const int port = m_app->ServerPort();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_EQ(BrowserUrls(1), std::vector<std::string>{url});

    // A double-click and the menu's first item open the browser again.
    ASSERT_TRUE(m_area.Click(ENotifyIconClick::DoubleClick, POINT{200, 150}));
    EXPECT_EQ(BrowserUrls(2), std::vector<std::string>(2, url));
    ChooseMenuItemLater(0);
    RightClick();
    EXPECT_EQ(BrowserUrls(3), std::vector<std::string>(3, url));

    // About, modal over the frame; while it is open the tray answers nothing.
    std::string version;
    bool menuDuringAbout = true;
    WhenWindowAppears(CViewerAboutDlg::CAPTION, [&](CWnd& window) {
        auto* about = dynamic_cast<CViewerAboutDlg*>(&window);
        ASSERT_NE(about, nullptr) << "About did not open";
        ASSERT_TRUE(about->IsWindowVisible());
        version = about->GetDlgItem(CViewerAboutDlg::IDC_VERSION)->GetWindowText();
        m_area.Click(ENotifyIconClick::RightUp, POINT{200, 150});
        PumpFor(100);
        menuDuringAbout = CMenu::TrackingWindow(0) != nullptr;
        about->EndDialog(IDOK);
    });
    ChooseMenuItemLater(3);
    RightClick();
    ASSERT_TRUE(PumpUntil([&] { return !version.empty(); }, WAIT_MS));
    EXPECT_EQ(version, "岚桥课件浏览器 99.0.0.0");
    EXPECT_FALSE(menuDuringAbout);
    EXPECT_TRUE(PumpUntil([] { return FindTopLevelWindow(CViewerAboutDlg::CAPTION) == nullptr; }));

    // Exit: the icon goes, the server stops (the port is free) and the loop is told to end.
    ChooseMenuItemLater(5);
    RightClick();
    ASSERT_TRUE(PumpUntil([&] { return m_destroyed == 1; }, WAIT_MS));
    EXPECT_EQ(m_frame->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(m_area.m_shown);
    EXPECT_EQ(m_app->ServerPort(), -1);
    EXPECT_TRUE(IsPortFree(port));
    EXPECT_EQ(BrowserUrls(3).size(), 3u);
}

TEST_F(TrayShellTest, AnotherCourseIsAskedForAndHandedToANewViewer)
{
    auto cancel = std::make_shared<CPagePresenter>("");
    SetFileChooserPresenter(cancel);
    m_frame->SendMessage(WM_COMMAND, CTrayIcon::ID_OPEN_OTHER_COURSE);
    EXPECT_EQ(cancel->m_asked, 1);
    PumpFor(100);
    EXPECT_EQ(m_destroyed, 0) << "a cancelled dialog changes nothing";

    const std::string page = m_tree.PathOf("other/c2/index.htm");
    auto choose = std::make_shared<CPagePresenter>(page);
    SetFileChooserPresenter(choose);
    ChooseMenuItemLater(1);
    RightClick();
    ASSERT_TRUE(PumpUntil([&] { return m_destroyed == 1; }, WAIT_MS)) << "the viewer did not end after the hand-over";
    EXPECT_EQ(choose->m_asked, 1);
    EXPECT_TRUE(PumpUntil([&] { return ReadFileText(m_tree.PathOf("stub.txt")) == page + "\n"; }, WAIT_MS))
        << ReadFileText(m_tree.PathOf("stub.txt"));
}

} // namespace
