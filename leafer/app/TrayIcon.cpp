#include "leafer/app/TrayIcon.h"

#include "framework/window/Menu.h"
#include "framework/window/Wnd.h"

void CTrayIcon::SetNotificationWnd(CWnd* owner, UINT message)
{
    m_owner = owner;
    m_message = message;
    if (m_icon.IsAdded()) {
        NotifyIconData data;
        data.Flags = NIF_MESSAGE;
        data.CallbackMessage = message;
        m_icon.Modify(data);
    }
}

BOOL CTrayIcon::SetIcon(const CImage& icon, const std::string& tip)
{
    NotifyIconData data;
    data.Owner = m_owner != nullptr ? m_owner->GetSafeHwnd() : nullptr;
    data.Id = m_id;
    data.CallbackMessage = m_message;
    data.Icon = icon;
    data.Tip = tip;
    if (m_icon.IsAdded()) {
        data.Flags = NIF_ICON | NIF_TIP;
        return m_icon.Modify(data);
    }
    return m_icon.Add(data);
}

void CTrayIcon::LoadMenu(CMenu& menu)
{
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OPEN_COURSE, "打开课件");
    menu.AppendMenu(MF_STRING, ID_OPEN_OTHER_COURSE, "打开其它课件...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_APP_ABOUT, "关于(&A)...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EXIT_VIEWER, "退出课件浏览(&S)");
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM id, LPARAM mouseMessage)
{
    if (id != m_id || m_owner == nullptr || m_owner->GetSafeHwnd() == nullptr)
        return 0;
    if (mouseMessage != WM_RBUTTONUP && mouseMessage != WM_LBUTTONDBLCLK)
        return 0;
    CMenu menu;
    LoadMenu(menu);
    const UINT first = menu.GetMenuItemID(0);
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        m_owner->SendMessage(WM_COMMAND, first, 0);
        return 1;
    }
    menu.SetDefaultItem(0, TRUE);
    // At the click; the chosen command is posted to the owner.
    POINT cursor{};
    GetCursorPos(&cursor);
    menu.TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, m_owner);
    return 1;
}
