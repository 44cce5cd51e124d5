#include "framework/system/DesktopWatcher.h"

#include "framework/system/HeapText.h"
#include "framework/system/MessageLink.h"
#include "framework/system/X11WindowName.h"

#include <glog/logging.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>

struct CDesktopWatcher::CHotKey
{
    std::unique_ptr<CMessageLink> Link;
    int Id = 0;
    UINT Modifiers = 0;
    UINT VirtualKey = 0;
    std::uint16_t XModifiers = 0;
    std::vector<std::uint8_t> Keycodes;
};

struct CDesktopWatcher::CForegroundWatch
{
    std::unique_ptr<CMessageLink> Link;
    UINT Message = 0;
};

namespace {

// Lock variants grabbed besides the exact modifiers: CapsLock and NumLock
// (Mod2 on X servers' usual modifier map) must not stop a hotkey.
constexpr std::uint16_t LOCK_VARIANTS[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t RELEVANT_MODIFIERS =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

constexpr xcb_keysym_t KEYSYM_F1 = 0xffbe;
constexpr xcb_keysym_t KEYSYM_0 = 0x30;
constexpr xcb_keysym_t KEYSYM_A_LOWER = 0x61;

// Keysym of a virtual key, or 0 for keys a hotkey cannot use.
xcb_keysym_t KeysymOf(UINT virtualKey)
{
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return KEYSYM_F1 + (virtualKey - VK_F1);
    if (virtualKey >= '0' && virtualKey <= '9')
        return KEYSYM_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return KEYSYM_A_LOWER + (virtualKey - 'A');
    return 0;
}

std::uint16_t XModifiersOf(UINT modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & MOD_ALT)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

CDesktopWatcher::CDesktopWatcher() = default;

CDesktopWatcher::~CDesktopWatcher()
{
    if (m_thread.joinable()) {
        m_stop = true;
        Wake();
        m_thread.join();
    }
    if (m_connection != nullptr)
        for (const auto& hotKey : m_hotKeys)
            Ungrab(hotKey->Keycodes, hotKey->XModifiers);
    m_hotKeys.clear();
    m_foregroundWatches.clear();
    if (m_keySymbols != nullptr)
        xcb_key_symbols_free(m_keySymbols);
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool CDesktopWatcher::Start(const char* display)
{
    if (m_connection != nullptr)
        return true;
    const char* name = display != nullptr ? display : std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        LOG(WARNING) << "Desktop watcher: not available (no X display)";
        return false;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        LOG(WARNING) << "Desktop watcher: not available (cannot open display " << name << ")";
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return false;
    }
    m_wakeFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_wakeFd.IsValid()) {
        xcb_disconnect(connection);
        return false;
    }

    m_connection = connection;
    m_root = screens.data->root;
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
    m_activeWindowAtom = InternAtom("_NET_ACTIVE_WINDOW");
    m_windowName = std::make_unique<CX11WindowName>(m_connection);

    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_lastActiveWindow = ReadActiveWindow();
    xcb_flush(m_connection);

    m_thread = std::thread([this] { Run(); });
    return true;
}

std::uint32_t CDesktopWatcher::InternAtom(const char* name)
{
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void CDesktopWatcher::Wake()
{
    const std::uint64_t one = 1;
    if (m_wakeFd.IsValid())
        (void)::write(m_wakeFd.Get(), &one, sizeof(one));
}

void CDesktopWatcher::Run()
{
    pollfd entries[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
    while (!m_stop) {
        // Requests made on other threads may have pulled events off the
        // socket already; drain the queue before sleeping.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            HandleEvent(event);
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            LOG(ERROR) << "Desktop watcher: the X connection broke";
            return;
        }
        if (::poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)::read(m_wakeFd.Get(), &count, sizeof(count));
        }
    }
}

void CDesktopWatcher::HandleEvent(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto* press = static_cast<const xcb_key_press_event_t*>(raw);
        OnKeyPress(press->detail, press->state);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(raw);
        if (change->window == m_root && change->atom == m_activeWindowAtom)
            OnActiveWindowChanged();
        break;
    }
    case 0:
        DLOG(INFO) << "Desktop watcher: X error " << int(reinterpret_cast<const xcb_generic_error_t*>(raw)->error_code);
        break;
    default:
        break;
    }
}

void CDesktopWatcher::OnKeyPress(std::uint8_t keycode, std::uint16_t state)
{
    const std::uint16_t modifiers = state & RELEVANT_MODIFIERS;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& hotKey : m_hotKeys) {
        if (hotKey->XModifiers != modifiers ||
            std::find(hotKey->Keycodes.begin(), hotKey->Keycodes.end(), keycode) == hotKey->Keycodes.end())
            continue;
        const LPARAM lParam = static_cast<LPARAM>(hotKey->Modifiers | (hotKey->VirtualKey << 16));
        hotKey->Link->Post(WM_HOTKEY, static_cast<WPARAM>(hotKey->Id), lParam);
    }
}

std::uint32_t CDesktopWatcher::ReadActiveWindow()
{
    xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    std::uint32_t window = 0;
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

void CDesktopWatcher::OnActiveWindowChanged()
{
    const std::uint32_t window = ReadActiveWindow();
    if (window == m_lastActiveWindow)
        return;
    m_lastActiveWindow = window;
    if (window == 0)
        return;
    const std::string name = m_windowName->Read(window, MAX_NAME_CHARACTERS);

    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& watch : m_foregroundWatches) {
        // The text is owned by the call until the receiver takes it, so a
        // message dropped with its receiver frees it too.
        auto text = std::make_shared<std::unique_ptr<std::string>>(std::make_unique<std::string>(name));
        const UINT message = watch->Message;
        watch->Link->PostCall([text, message](IMessageReceiver& receiver) {
            receiver.ReceiveMessage(message, reinterpret_cast<WPARAM>(text->release()), 0, EMessageDelivery::Posted);
        });
    }
}

bool CDesktopWatcher::Grab(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers)
{
    for (std::uint8_t keycode : keycodes) {
        for (std::uint16_t variant : LOCK_VARIANTS) {
            xcb_void_cookie_t cookie =
                xcb_grab_key_checked(m_connection, 1, m_root, static_cast<std::uint16_t>(modifiers | variant), keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                LOG(WARNING) << "Desktop watcher: key " << int(keycode) << " is taken by another program (X error "
                             << int(error->error_code) << ")";
                std::free(error);
                return false;
            }
        }
    }
    return true;
}

void CDesktopWatcher::Ungrab(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers)
{
    if (keycodes.empty())
        return;
    xcb_void_cookie_t last{};
    for (std::uint8_t keycode : keycodes)
        for (std::uint16_t variant : LOCK_VARIANTS)
            last =
                xcb_ungrab_key_checked(m_connection, keycode, m_root, static_cast<std::uint16_t>(modifiers | variant));
    // Wait until the server has done it, so the key is free for other
    // programs the moment this returns.
    if (xcb_generic_error_t* error = xcb_request_check(m_connection, last))
        std::free(error);
}

bool CDesktopWatcher::RegisterHotKey(IMessageReceiver& receiver, int id, UINT modifiers, UINT virtualKey)
{
    if (m_connection == nullptr)
        return false;
    const xcb_keysym_t keysym = KeysymOf(virtualKey);
    if (keysym == 0 || (modifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)) != 0)
        return false;

    auto hotKey = std::make_unique<CHotKey>();
    hotKey->Id = id;
    hotKey->Modifiers = modifiers;
    hotKey->VirtualKey = virtualKey;
    hotKey->XModifiers = XModifiersOf(modifiers);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& existing : m_hotKeys)
            if (&existing->Link->Receiver() == &receiver && existing->Id == id)
                return false;
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(m_keySymbols, keysym);
        for (xcb_keycode_t* code = keycodes; code != nullptr && *code != XCB_NO_SYMBOL; ++code)
            hotKey->Keycodes.push_back(*code);
        std::free(keycodes);
    }
    if (hotKey->Keycodes.empty())
        return false;
    if (!Grab(hotKey->Keycodes, hotKey->XModifiers)) {
        Ungrab(hotKey->Keycodes, hotKey->XModifiers);
        Wake();
        return false;
    }
    hotKey->Link = std::make_unique<CMessageLink>(receiver);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hotKeys.push_back(std::move(hotKey));
    }
    Wake();
    return true;
}

bool CDesktopWatcher::UnregisterHotKey(IMessageReceiver& receiver, int id)
{
    std::unique_ptr<CHotKey> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find_if(m_hotKeys.begin(), m_hotKeys.end(), [&](const std::unique_ptr<CHotKey>& hotKey) {
            return &hotKey->Link->Receiver() == &receiver && hotKey->Id == id;
        });
        if (found == m_hotKeys.end())
            return false;
        removed = std::move(*found);
        m_hotKeys.erase(found);
    }
    Ungrab(removed->Keycodes, removed->XModifiers);
    Wake();
    return true;
}

bool CDesktopWatcher::WatchForeground(IMessageReceiver& receiver, UINT message)
{
    if (m_connection == nullptr)
        return false;
    auto watch = std::make_unique<CForegroundWatch>();
    watch->Link = std::make_unique<CMessageLink>(receiver);
    watch->Message = message;
    std::lock_guard<std::mutex> guard(m_lock);
    m_foregroundWatches.push_back(std::move(watch));
    return true;
}

void CDesktopWatcher::StopWatchingForeground(IMessageReceiver& receiver)
{
    std::vector<std::unique_ptr<CForegroundWatch>> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto split = std::stable_partition(
            m_foregroundWatches.begin(), m_foregroundWatches.end(),
            [&](const std::unique_ptr<CForegroundWatch>& watch) { return &watch->Link->Receiver() != &receiver; });
        std::move(split, m_foregroundWatches.end(), std::back_inserter(removed));
        m_foregroundWatches.erase(split, m_foregroundWatches.end());
    }
}
