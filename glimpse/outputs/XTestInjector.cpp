#include "glimpse/outputs/XTestInjector.h"

#include "glimpse/core/vncLog.h"
#include "glimpse/outputs/KeyInjector.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

using namespace VirtualKey;

namespace {

constexpr std::uint32_t KEYSYM_SHIFT_L = 0xFFE1;
constexpr std::uint32_t KEYSYM_SHIFT_R = 0xFFE2;
constexpr std::uint32_t KEYSYM_CONTROL_L = 0xFFE3;
constexpr std::uint32_t KEYSYM_CONTROL_R = 0xFFE4;
constexpr std::uint32_t KEYSYM_ALT_L = 0xFFE9;
constexpr std::uint32_t KEYSYM_ALT_R = 0xFFEA;
constexpr std::uint32_t KEYSYM_LEVEL3_SHIFT = 0xFE03;

// Virtual keys of the punctuation keys, as a US keyboard assigns them.
constexpr std::pair<char, std::uint8_t> US_PUNCTUATION_KEYS[] = {
    {' ', 0x20}, {';', 0xBA}, {'=', 0xBB}, {',', 0xBC},  {'-', 0xBD}, {'.', 0xBE},
    {'/', 0xBF}, {'`', 0xC0}, {'[', 0xDB}, {'\\', 0xDC}, {']', 0xDD}, {'\'', 0xDE},
};
// Virtual keys handed out for other keys (the OEM-specific range).
constexpr std::uint8_t FIRST_SPARE_KEY = 0xE9;
constexpr std::uint8_t SPARE_KEYS = 12;

struct SFree
{
    void operator()(void* pointer) const { std::free(pointer); }
};

} // namespace

CXTestInjector::~CXTestInjector()
{
    if (m_symbols != nullptr)
        xcb_key_symbols_free(m_symbols);
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool CXTestInjector::Connect()
{
    if (m_connection != nullptr)
        return true;
    if (m_failed)
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        m_failed = true;
        g_vncLog.Print(1, "remote input: no display, granted input is dropped\n");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data != nullptr ? screens.data->root : 0;
    m_connection = connection;
    return true;
}

void CXTestInjector::FakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE, x,
                        y, 0);
    xcb_flush(m_connection);
}

void CXTestInjector::MovePointer(std::int32_t rootX, std::int32_t rootY)
{
    if (Connect())
        FakeInput(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY));
}

void CXTestInjector::PointerButton(std::uint8_t physicalButton, bool down)
{
    if (Connect())
        FakeInput(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, physicalButton);
}

std::vector<std::uint8_t> CXTestInjector::PointerMapping()
{
    if (!Connect())
        return {};
    std::unique_ptr<xcb_get_pointer_mapping_reply_t, SFree> reply(
        xcb_get_pointer_mapping_reply(m_connection, xcb_get_pointer_mapping(m_connection), nullptr));
    if (!reply)
        return {};
    const std::uint8_t* map = xcb_get_pointer_mapping_map(reply.get());
    return std::vector<std::uint8_t>(map, map + xcb_get_pointer_mapping_map_length(reply.get()));
}

std::optional<std::uint8_t> CXTestInjector::KeycodeOf(std::uint32_t keysym)
{
    std::unique_ptr<xcb_keycode_t, SFree> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
    if (!codes || *codes == XCB_NO_SYMBOL)
        return std::nullopt;
    return *codes;
}

std::uint8_t CXTestInjector::VirtualKeyFor(std::uint32_t baseKeysym)
{
    if (baseKeysym >= 'a' && baseKeysym <= 'z')
        return static_cast<std::uint8_t>(baseKeysym - 'a' + 'A');
    if ((baseKeysym >= '0' && baseKeysym <= '9') || (baseKeysym >= 'A' && baseKeysym <= 'Z'))
        return static_cast<std::uint8_t>(baseKeysym);
    for (const auto& [character, virtualKey] : US_PUNCTUATION_KEYS) {
        if (baseKeysym == static_cast<std::uint32_t>(character))
            return virtualKey;
    }
    const auto spare = static_cast<std::uint8_t>(FIRST_SPARE_KEY + m_nextSpareKey);
    m_nextSpareKey = static_cast<std::uint8_t>((m_nextSpareKey + 1) % SPARE_KEYS);
    return spare;
}

std::uint16_t CXTestInjector::KeyScan(std::uint8_t character)
{
    if (!Connect())
        return KEYSCAN_NONE;
    // The map is read again for each character, so a layout change applies.
    if (m_symbols != nullptr)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    if (m_symbols == nullptr)
        return KEYSCAN_NONE;
    const std::optional<std::uint8_t> keycode = KeycodeOf(character);
    if (!keycode)
        return KEYSCAN_NONE;
    // Core map columns: 0 and 1 are the first group's levels 1 and 2, 4 and 5
    // its levels 3 and 4.
    int column = -1;
    for (int candidate : {0, 1, 4, 5}) {
        if (xcb_key_symbols_get_keysym(m_symbols, *keycode, candidate) == character) {
            column = candidate;
            break;
        }
    }
    if (column < 0)
        return KEYSCAN_NONE;
    const std::uint8_t virtualKey = VirtualKeyFor(xcb_key_symbols_get_keysym(m_symbols, *keycode, 0));
    m_characterKeys[virtualKey] = *keycode;
    m_levelThree = column >= 4;
    std::uint16_t shiftState = (column == 1 || column == 5) ? KEYSCAN_SHIFT : 0;
    if (m_levelThree)
        shiftState |= KEYSCAN_CTRL | KEYSCAN_ALT;
    return static_cast<std::uint16_t>(shiftState | virtualKey);
}

std::vector<std::uint32_t> CXTestInjector::KeysymsOf(std::uint8_t virtualKey, bool extended) const
{
    switch (virtualKey) {
    case VK_SHIFT:
        return {KEYSYM_SHIFT_L, KEYSYM_SHIFT_R};
    case VK_LSHIFT:
        return {KEYSYM_SHIFT_L};
    case VK_RSHIFT:
        return {KEYSYM_SHIFT_R};
    case VK_CONTROL:
        return {extended ? KEYSYM_CONTROL_R : KEYSYM_CONTROL_L};
    case VK_MENU:
        return {KEYSYM_ALT_L};
    case VK_RMENU:
        return {KEYSYM_ALT_R};
    default:
        break;
    }
    if (const std::optional<std::uint32_t> keysym = CKeyInjector::KeysymOf(KeysymKey{virtualKey, extended}))
        return {*keysym};
    return {};
}

void CXTestInjector::SendKey(std::uint8_t virtualKey, bool extended, bool down)
{
    if (!Connect())
        return;
    if (m_symbols == nullptr)
        m_symbols = xcb_key_symbols_alloc(m_connection);
    if (m_symbols == nullptr)
        return;
    std::optional<std::uint8_t> keycode;
    if (m_levelThree && virtualKey == VK_CONTROL)
        return; // AltGr is one key on X: ISO_Level3_Shift, sent for VK_MENU
    if (m_levelThree && virtualKey == VK_MENU)
        keycode = KeycodeOf(KEYSYM_LEVEL3_SHIFT);
    else if (const auto found = m_characterKeys.find(virtualKey); found != m_characterKeys.end() && !extended)
        keycode = found->second;
    else if (const std::vector<std::uint32_t> keysyms = KeysymsOf(virtualKey, extended); !keysyms.empty())
        keycode = KeycodeOf(keysyms.front());
    if (keycode)
        FakeInput(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *keycode);
}

bool CXTestInjector::IsKeyDown(std::uint8_t virtualKey)
{
    if (!Connect())
        return false;
    if (m_symbols == nullptr)
        m_symbols = xcb_key_symbols_alloc(m_connection);
    if (m_symbols == nullptr)
        return false;
    std::vector<std::uint32_t> keysyms = KeysymsOf(virtualKey, false);
    if (virtualKey == VK_CONTROL)
        keysyms.push_back(KEYSYM_CONTROL_R);
    if (virtualKey == VK_MENU)
        keysyms.insert(keysyms.end(), {KEYSYM_ALT_R, KEYSYM_LEVEL3_SHIFT});
    std::unique_ptr<xcb_query_keymap_reply_t, SFree> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    if (!keymap)
        return false;
    for (std::uint32_t keysym : keysyms) {
        std::unique_ptr<xcb_keycode_t, SFree> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
        for (const xcb_keycode_t* code = codes.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
            if ((keymap->keys[*code / 8] & (1u << (*code % 8))) != 0)
                return true;
        }
    }
    return false;
}
