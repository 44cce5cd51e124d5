#pragma once

#include "framework/window/StatusBar.h"
#include "framework/window/TextView.h"
#include "framework/window/Wnd.h"
#include "leafer/app/TrayIcon.h"

#include <functional>
#include <string>

class CViewerApp;

// The viewer's frame window: hidden, it owns the tray icon and runs the tray
// menu's commands. Closing it (the menu's exit, an end signal, a newer viewer)
// stops the course server at once and calls onDestroyed, which ends the
// program's loop.
//
// The frame also keeps a log of the tray icon's notifications (while the tray
// log is on) in a text view above its status bar, and has a menu of its own
// (a right click on the frame) to clear that log, switch the tray icon, turn
// the log off and on, and show the frame. None of it can be reached while the
// frame stays hidden; the commands still work when sent.
class CMainFrame : public CWnd
{
public:
    static constexpr UINT TRAY_ICON_ID = 134;
    static constexpr UINT WM_TRAY_NOTIFY = WM_USER;
    static constexpr const char* TRAY_TIP = "Leafer\n岚桥课件浏览器";
    static constexpr const char* CAPTION = "岚桥课件浏览器";
    // The frame's own menu.
    static constexpr UINT ID_CLEAR_WINDOW = 32771;
    static constexpr UINT ID_CHANGE_TRAY_ICON = 32772;
    static constexpr UINT ID_TOGGLE_NOTIFICATIONS = 32773;
    static constexpr UINT ID_SHOW_MAIN_WINDOW = 32774;
    // The two tray icons the frame switches between, and their tips.
    static constexpr UINT ICON_VIEWER = 136;
    static constexpr UINT ICON_ALTERNATE = 132;
    static constexpr const char* ALTERNATE_TIP = "Leafer\n岚桥课件浏览器 (托盘图标二)";
    static constexpr UINT LOG_VIEW_ID = 1;

    CMainFrame(CViewerApp& app, std::function<void()> onDestroyed);
    ~CMainFrame() override;

    // Creates the hidden frame and adds the tray icon; FALSE when the frame
    // cannot be made (a missing tray host is no failure).
    BOOL Create();
    bool HasTrayIcon() const { return m_trayIcon.IsShown(); }

    // The frame's menu as it would open now: "清除窗口(&C)" (enabled only while
    // the log holds text), "改变托盘图标(&I)", "托盘通知消息(&N)" (checked while
    // the log is on), "显示主窗口(&S)".
    void LoadFrameMenu(CMenu& menu) const;
    // The tray log, one "\r\n"-ended line per notification.
    const std::string& TrayLog() const { return m_trayLog; }
    bool IsTrayLogOn() const { return m_trayLogOn; }
    UINT TrayIconResource() const { return m_iconResource; }
    const CStatusBar& StatusBar() const { return m_statusBar; }
    const CTextView& LogView() const { return m_logView; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnTrayNotification(WPARAM id, LPARAM mouseMessage);
    void OnCommand(UINT id);
    void OnClearWindow();
    void OnChangeTrayIcon();
    void OnToggleNotifications();
    void OnShowMainWindow();
    void OnContextMenu();
    void LayoutParts();
    void ShowLog();
    void OnOpenOtherCourse();
    void OnAppAbout();
    void OnExitViewer();
    void OnDestroy();

    CViewerApp& m_app;
    std::function<void()> m_onDestroyed;
    CTrayIcon m_trayIcon{TRAY_ICON_ID};
    CStatusBar m_statusBar;
    CTextView m_logView;
    std::string m_trayLog;
    bool m_trayLogOn = true;
    UINT m_iconResource = ICON_VIEWER;
    // A dialog of a command is open: the tray answers nothing meanwhile.
    bool m_busy = false;
};
