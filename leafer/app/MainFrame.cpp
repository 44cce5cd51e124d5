#include "leafer/app/MainFrame.h"

#include "leafer/app/ViewerApp.h"
#include "leafer/app/ViewerIcon.h"

#include <glog/logging.h>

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
    if (!CreateEx(WS_EX_TOOLWINDOW, CAPTION, WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0))
        return FALSE;
    m_trayIcon.SetNotificationWnd(this, WM_TRAY_NOTIFY);
    if (m_trayIcon.SetIcon(CViewerIcon::Draw(), TRAY_TIP))
        LOG(INFO) << "The viewer's icon is in the notification area";
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TRAY_NOTIFY:
        if (m_busy)
            return 0;
        return m_trayIcon.OnTrayNotification(wParam, lParam);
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
