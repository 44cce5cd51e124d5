#pragma once

#include "framework/gfx/Image.h"
#include "framework/window/NotifyIconBackend.h"
#include "framework/window/WindowTypes.h"

#include <cstddef>
#include <memory>
#include <string>

// Which fields of NotifyIconData a Modify changes (Add takes them all).
constexpr UINT NIF_MESSAGE = 0x0001;
constexpr UINT NIF_ICON = 0x0002;
constexpr UINT NIF_TIP = 0x0004;

// One notification-area icon as its owner describes it.
struct NotifyIconData
{
    HWND Owner = nullptr; // the window the mouse notifications are posted to
    UINT Id = 0;          // the icon's id: the notifications' wParam
    UINT Flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    UINT CallbackMessage = 0; // the notifications' message
    CImage Icon;
    std::string Tip; // at most MAX_TIP_BYTES, cut on a character boundary
};

// A notification-area (tray) icon of a window. The owner window gets each
// click posted as its callback message with wParam = the icon's id and
// lParam = WM_LBUTTONUP, WM_RBUTTONUP or WM_LBUTTONDBLCLK; GetCursorPos then
// gives where the click was, so a menu can open there. A desktop without a
// notification area (no tray host: bare X servers, some desktops, no
// display) makes Add return FALSE with one log line, and nothing else
// changes: the owner keeps working without its icon. The icon goes with
// Delete or with this object. GUI thread only.
class CNotifyIcon
{
public:
    static constexpr std::size_t MAX_TIP_BYTES = 128;

    CNotifyIcon() = default;
    ~CNotifyIcon();
    CNotifyIcon(const CNotifyIcon&) = delete;
    CNotifyIcon& operator=(const CNotifyIcon&) = delete;

    // FALSE when the icon is already added, names no owner window or the
    // desktop has no notification area.
    BOOL Add(const NotifyIconData& data);
    // Changes the fields data.Flags names; FALSE when the icon is not added.
    BOOL Modify(const NotifyIconData& data);
    // Takes the icon away; FALSE when it was not added.
    BOOL Delete();

    bool IsAdded() const { return m_backend != nullptr; }
    // The tip as it is shown (after the cut).
    const std::string& GetTip() const { return m_data.Tip; }
    // The icon's place on the screen; FALSE when it is not added or the
    // desktop does not say.
    BOOL GetRect(RECT* rect) const;

    // The tip cut to at most MAX_TIP_BYTES of UTF-8, never inside a character.
    static std::string CutTip(const std::string& tip);

private:
    void OnClick(ENotifyIconClick click, POINT screenPoint) const;

    NotifyIconData m_data;
    std::unique_ptr<INotifyIconBackend> m_backend;
};
