#pragma once

#include "framework/window/Wnd.h"
#include "leafer/app/TrayIcon.h"

#include <functional>

class CViewerApp;

// The viewer's frame window: never shown, it owns the tray icon and runs the
// tray menu's commands. Closing it (the menu's exit, an end signal, a newer
// viewer) stops the course server at once and calls onDestroyed, which ends
// the program's loop.
class CMainFrame : public CWnd
{
public:
    static constexpr UINT TRAY_ICON_ID = 134;
    static constexpr UINT WM_TRAY_NOTIFY = WM_USER;
    static constexpr const char* TRAY_TIP = "Leafer\n岚桥课件浏览器";
    static constexpr const char* CAPTION = "岚桥课件浏览器";

    CMainFrame(CViewerApp& app, std::function<void()> onDestroyed);
    ~CMainFrame() override;

    // Creates the hidden frame and adds the tray icon; FALSE when the frame
    // cannot be made (a missing tray host is no failure).
    BOOL Create();
    bool HasTrayIcon() const { return m_trayIcon.IsShown(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCommand(UINT id);
    void OnOpenOtherCourse();
    void OnAppAbout();
    void OnExitViewer();
    void OnDestroy();

    CViewerApp& m_app;
    std::function<void()> m_onDestroyed;
    CTrayIcon m_trayIcon{TRAY_ICON_ID};
    // A dialog of a command is open: the tray answers nothing meanwhile.
    bool m_busy = false;
};
