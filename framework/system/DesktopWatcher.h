#pragma once

#include "framework/system/MessageReceiver.h"
#include "framework/system/MessageTypes.h"
#include "framework/system/UniqueFd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMessageLink;
class CX11WindowName;
struct xcb_connection_t;
struct _XCBKeySymbols;

// Hotkey modifiers, as in RegisterHotKey's modifier mask.
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;

// The keys a hotkey can use: F1 is VK_F1 (MessageTypes.h), F24 is VK_F1 + 23;
// digits and capital letters are their ASCII codes.

// Watches the X desktop for a program: global hotkeys and changes of the
// foreground (active) window. One watcher thread with its own xcb connection
// per program; it never touches a window, it posts to the receivers, which
// get their messages on the thread that registered them.
//
// - A hotkey grabs its key on the root window with the exact modifiers, plus
//   the variants with CapsLock and NumLock on, so Ctrl+F9 is not F9 while F9
//   with NumLock on still is. It arrives as WM_HOTKEY, wParam = the id,
//   lParam = modifiers | (virtual key << 16).
// - A foreground change (the root's _NET_ACTIVE_WINDOW, set by the window
//   manager) arrives as the chosen message with wParam = a heap text holding
//   the new window's name (TakeHeapText frees it), lParam = 0. Repeats of the
//   same window are dropped; names are cut to 255 characters.
//
// Without an X display Start reports "not available" and every registration
// fails harmlessly. Register and unregister on the receiver's own thread, and
// destroy the watcher on the thread that registered.
class CDesktopWatcher
{
public:
    static constexpr std::size_t MAX_NAME_CHARACTERS = 255;

    CDesktopWatcher();
    ~CDesktopWatcher();
    CDesktopWatcher(const CDesktopWatcher&) = delete;
    CDesktopWatcher& operator=(const CDesktopWatcher&) = delete;

    // Connects to display (nullptr: $DISPLAY) and starts the thread.
    bool Start(const char* display = nullptr);
    bool IsAvailable() const { return m_connection != nullptr; }

    // False when the watcher is not available, the key is not supported, the
    // id is in use by this receiver, or another program holds the key.
    bool RegisterHotKey(IMessageReceiver& receiver, int id, UINT modifiers, UINT virtualKey);
    bool UnregisterHotKey(IMessageReceiver& receiver, int id);

    bool WatchForeground(IMessageReceiver& receiver, UINT message);
    void StopWatchingForeground(IMessageReceiver& receiver);

private:
    struct CHotKey;
    struct CForegroundWatch;

    void Run();
    void Wake();
    void HandleEvent(const void* event);
    void OnKeyPress(std::uint8_t keycode, std::uint16_t state);
    void OnActiveWindowChanged();
    std::uint32_t ReadActiveWindow();
    std::uint32_t InternAtom(const char* name);
    bool Grab(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers);
    void Ungrab(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_activeWindowAtom = 0;
    std::unique_ptr<CX11WindowName> m_windowName;
    CUniqueFd m_wakeFd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    std::mutex m_lock; // guards m_keySymbols, m_hotKeys, m_foregroundWatches
    _XCBKeySymbols* m_keySymbols = nullptr;
    std::vector<std::unique_ptr<CHotKey>> m_hotKeys;
    std::vector<std::unique_ptr<CForegroundWatch>> m_foregroundWatches;

    std::uint32_t m_lastActiveWindow = 0; // watcher thread only
};
