#include "leafer/app/MainFrame.h"

#include "leafer/app/ViewerApp.h"
#include "leafer/app/ViewerIcon.h"

#include "framework/window/Menu.h"

#include <glog/logging.h>

#include <cstdio>

namespace {

// The frame's size when it is shown.
constexpr int FRAME_WIDTH = 480;
constexpr int FRAME_HEIGHT = 320;

// The last mouse button message the tray log names (the middle button's double click).
constexpr LPARAM LAST_NAMED_MESSAGE = 0x0209;

// The name of a mouse message of a tray notification, as the tray log writes it.
const char* MouseMessageName(LPARAM message)
{
    static const char* const NAMES[] = {
        "WM_MOUSEMOVE", "WM_LBUTTONDOWN",   "WM_LBUTTONUP",   "WM_LBUTTONDBLCLK", "WM_RBUTTONDOWN",
        "WM_RBUTTONUP", "WM_RBUTTONDBLCLK", "WM_MBUTTONDOWN", "WM_MBUTTONUP",     "WM_MBUTTONDBLCLK",
    };
    if (message < WM_MOUSEMOVE || message > LAST_NAMED_MESSAGE)
        return "(未知消息)";
    return NAMES[message - WM_MOUSEMOVE];
}

} // namespace

CMainFrame::CMainFrame(CViewerApp& app, std::function<void()> onDestroyed)
    : m_app(app), m_onDestroyed(std::move(onDestroyed))
{
}

CMainFrame::~CMainFrame()
{
    DestroyWindow();
}

BOOL CMainFrame::Create()
{
    if (!CreateEx(WS_EX_TOOLWINDOW, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT),
                  nullptr, 0))
        return FALSE;
    // The parts only a shown frame would show; the frame works without them.
    if (m_statusBar.Create(this))
        m_statusBar.SetIndicators({"就绪", "CAP", "NUM", "SCRL"});
    m_logView.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 1, 1), this, LOG_VIEW_ID);
    m_logView.SetFontFace("宋体");
    LayoutParts();

    m_trayIcon.SetNotificationWnd(this, WM_TRAY_NOTIFY);
    if (m_trayIcon.SetIcon(CViewerIcon::Draw(), TRAY_TIP))
        LOG(INFO) << "The viewer's icon is in the notification area";
    return TRUE;
}

void CMainFrame::LayoutParts()
{
    CRect client;
    GetClientRect(&client);
    if (m_statusBar.GetSafeHwnd() != nullptr) {
        m_statusBar.Reposition();
        client.bottom -= CStatusBar::HEIGHT;
    }
    if (m_logView.GetSafeHwnd() != nullptr)
        m_logView.MoveWindow(client);
}

void CMainFrame::ShowLog()
{
    if (m_logView.GetSafeHwnd() == nullptr)
        return;
    std::string shown;
    shown.reserve(m_trayLog.size());
    for (char c : m_trayLog) {
        if (c != '\r')
            shown.push_back(c);
    }
    m_logView.SetRuns({STextRun{shown, 12}});
    m_logView.ScrollTo(m_logView.GetContentHeight());
}

LRESULT CMainFrame::OnTrayNotification(WPARAM id, LPARAM mouseMessage)
{
    if (m_trayLogOn) {
        char line[128];
        std::snprintf(line, sizeof line, "托盘通知消息: ID=%d, lEvent=0x%04x %s\r\n", static_cast<int>(id),
                      static_cast<unsigned>(mouseMessage), MouseMessageName(mouseMessage));
        m_trayLog += line;
        ShowLog();
    }
    if (m_busy)
        return 0;
    return m_trayIcon.OnTrayNotification(id, mouseMessage);
}

void CMainFrame::LoadFrameMenu(CMenu& menu) const
{
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | (m_trayLog.empty() ? MF_GRAYED : 0u), ID_CLEAR_WINDOW, "清除窗口(&C)");
    menu.AppendMenu(MF_STRING, ID_CHANGE_TRAY_ICON, "改变托盘图标(&I)");
    menu.AppendMenu(MF_STRING | (m_trayLogOn ? MF_CHECKED : 0u), ID_TOGGLE_NOTIFICATIONS, "托盘通知消息(&N)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SHOW_MAIN_WINDOW, "显示主窗口(&S)");
}

void CMainFrame::OnClearWindow()
{
    m_trayLog.clear();
    ShowLog();
}

void CMainFrame::OnChangeTrayIcon()
{
    m_iconResource = m_iconResource == ICON_VIEWER ? ICON_ALTERNATE : ICON_VIEWER;
    const bool viewer = m_iconResource == ICON_VIEWER;
    m_trayIcon.SetIcon(viewer ? CViewerIcon::Draw() : CViewerIcon::DrawAlternate(), viewer ? TRAY_TIP : ALTERNATE_TIP);
}

void CMainFrame::OnToggleNotifications()
{
    m_trayLogOn = !m_trayLogOn;
}

void CMainFrame::OnShowMainWindow()
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

void CMainFrame::OnContextMenu()
{
    if (m_busy)
        return;
    CMenu menu;
    LoadFrameMenu(menu);
    POINT cursor{};
    GetCursorPos(&cursor);
    menu.TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // A right click anywhere on the shown frame opens its menu.
    if (msg->message == WM_RBUTTONUP && IsWindowVisible()) {
        OnContextMenu();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TRAY_NOTIFY:
        return OnTrayNotification(wParam, lParam);
    case WM_SIZE:
        LayoutParts();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return Default();
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CMainFrame::OnCommand(UINT id)
{
    if (m_busy)
        return;
    switch (id) {
    case CTrayIcon::ID_OPEN_COURSE:
        m_app.OnOpenCourse();
        break;
    case CTrayIcon::ID_OPEN_OTHER_COURSE:
        OnOpenOtherCourse();
        break;
    case CTrayIcon::ID_APP_ABOUT:
        OnAppAbout();
        break;
    case CTrayIcon::ID_EXIT_VIEWER:
        OnExitViewer();
        break;
    case ID_CLEAR_WINDOW:
        // As the menu shows it: nothing to clear, nothing to do.
        if (!m_trayLog.empty())
            OnClearWindow();
        break;
    case ID_CHANGE_TRAY_ICON:
        OnChangeTrayIcon();
        break;
    case ID_TOGGLE_NOTIFICATIONS:
        OnToggleNotifications();
        break;
    case ID_SHOW_MAIN_WINDOW:
        OnShowMainWindow();
        break;
    default:
        break;
    }
}

void CMainFrame::OnOpenOtherCourse()
{
    m_busy = true;
    const CViewerApp::EStart start = m_app.OnOpenOtherCourse();
    m_busy = false;
    if (start == CViewerApp::EStart::HANDED_OVER) {
        LOG(INFO) << "Another viewer serves the new course; this one ends";
        PostMessage(WM_CLOSE);
    }
}

void CMainFrame::OnAppAbout()
{
    m_busy = true;
    m_app.OnAppAbout(this);
    m_busy = false;
}

void CMainFrame::OnExitViewer()
{
    LOG(INFO) << "Closing the viewer (its menu)";
    SendMessage(WM_CLOSE);
}

void CMainFrame::OnDestroy()
{
    m_trayIcon.RemoveIcon();
    // The port is free the moment the viewer says it ends.
    m_app.ExitInstance();
    if (m_onDestroyed)
        m_onDestroyed();
}
