#pragma once

#include "framework/window/NotifyIcon.h"

#include <string>

class CMenu;
class CWnd;

// The viewer's icon in the notification area and its menu. A right click
// opens the menu at the cursor with "打开课件" as its default (bold) item; a
// double-click runs that item's command. Without a tray host the icon is
// simply absent and the viewer goes on (see CNotifyIcon).
class CTrayIcon
{
public:
    // The menu's commands.
    static constexpr UINT ID_OPEN_COURSE = 32776;
    static constexpr UINT ID_OPEN_OTHER_COURSE = 32777;
    static constexpr UINT ID_APP_ABOUT = 57664;
    static constexpr UINT ID_EXIT_VIEWER = 32775;

    // id: the icon's id in its notifications.
    explicit CTrayIcon(UINT id) : m_id(id) {}

    // The window that gets the icon's notifications (as message) and the
    // menu's commands.
    void SetNotificationWnd(CWnd* owner, UINT message);
    // Adds the icon, or changes the shown one; FALSE when the desktop has no
    // notification area.
    BOOL SetIcon(const CImage& icon, const std::string& tip);
    BOOL RemoveIcon() { return m_icon.Delete(); }
    bool IsShown() const { return m_icon.IsAdded(); }

    // A notification of the icon (wParam, lParam of the owner's message):
    // 1 when it was this icon's right-button-up or double-click and was
    // acted on, else 0.
    LRESULT OnTrayNotification(WPARAM id, LPARAM mouseMessage);

    // The menu: "打开课件", "打开其它课件...", a separator, "关于(&A)...",
    // a separator, "退出课件浏览(&S)".
    static void LoadMenu(CMenu& menu);

private:
    CNotifyIcon m_icon;
    UINT m_id;
    CWnd* m_owner = nullptr;
    UINT m_message = 0;
};
