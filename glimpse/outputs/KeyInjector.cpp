#include "glimpse/outputs/KeyInjector.h"

#include "glimpse/outputs/InputInjector.h"

#include <array>
#include <utility>

using namespace VirtualKey;

namespace {

struct KeysymRow
{
    std::uint32_t keysym;
    KeysymKey key;
};

constexpr bool EXT = true;

constexpr KeysymRow FIXED_ROWS[] = {
    {0xFF08, {VK_BACK}},        {0xFF09, {VK_TAB}},         {0xFF0B, {VK_CLEAR}},        {0xFF0D, {VK_RETURN}},
    {0xFF13, {VK_PAUSE}},       {0xFF1B, {VK_ESCAPE}},      {0xFFFF, {VK_DELETE, EXT}},  {0xFF21, {VK_KANJI}},
    {0xFF2E, {VK_KANA}},        {0xFF50, {VK_HOME, EXT}},   {0xFF51, {VK_LEFT, EXT}},    {0xFF52, {VK_UP, EXT}},
    {0xFF53, {VK_RIGHT, EXT}},  {0xFF54, {VK_DOWN, EXT}},   {0xFF55, {VK_PRIOR, EXT}},   {0xFF56, {VK_NEXT, EXT}},
    {0xFF57, {VK_END, EXT}},    {0xFF60, {VK_SELECT}},      {0xFF61, {VK_SNAPSHOT}},     {0xFF62, {VK_EXECUTE}},
    {0xFF63, {VK_INSERT, EXT}}, {0xFF6A, {VK_HELP}},        {0xFF6B, {VK_CANCEL, EXT}},  {0xFF80, {VK_SPACE}},
    {0xFF89, {VK_TAB}},         {0xFF8D, {VK_RETURN, EXT}}, {0xFF95, {VK_HOME}},         {0xFF96, {VK_LEFT}},
    {0xFF97, {VK_UP}},          {0xFF98, {VK_RIGHT}},       {0xFF99, {VK_DOWN}},         {0xFF9A, {VK_PRIOR}},
    {0xFF9B, {VK_NEXT}},        {0xFF9C, {VK_END}},         {0xFF9D, {VK_CLEAR}},        {0xFF9E, {VK_INSERT}},
    {0xFF9F, {VK_DELETE}},      {0xFFAA, {VK_MULTIPLY}},    {0xFFAB, {VK_ADD}},          {0xFFAC, {VK_SEPARATOR}},
    {0xFFAD, {VK_SUBTRACT}},    {0xFFAE, {VK_DECIMAL}},     {0xFFAF, {VK_DIVIDE, EXT}},  {0xFFE1, {VK_SHIFT}},
    {0xFFE2, {VK_RSHIFT}},      {0xFFE3, {VK_CONTROL}},     {0xFFE4, {VK_CONTROL, EXT}}, {0xFFE9, {VK_MENU}},
    {0xFFEA, {VK_RMENU, EXT}},
};

bool IsLatin1Character(std::uint32_t keysym)
{
    return (keysym >= 32 && keysym <= 126) || (keysym >= 160 && keysym <= 255);
}

// The modifier changes made for one character, undone in a fixed order.
struct ModifierChanges
{
    bool pressedControl = false;
    bool pressedMenu = false;
    bool releasedLeftShift = false;
    bool releasedRightShift = false;
    bool pressedShift = false;
};

} // namespace

std::optional<KeysymKey> CKeyInjector::LookUp(std::uint32_t keysym)
{
    for (const KeysymRow& row : FIXED_ROWS) {
        if (row.keysym == keysym)
            return row.key;
    }
    // Runs of the table: KP_F1..KP_F4, KP_0..KP_9, F1..F24.
    if (keysym >= 0xFF91 && keysym <= 0xFF94)
        return KeysymKey{static_cast<std::uint8_t>(VK_F1 + (keysym - 0xFF91))};
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9)
        return KeysymKey{static_cast<std::uint8_t>(VK_NUMPAD0 + (keysym - 0xFFB0))};
    if (keysym >= 0xFFBE && keysym <= 0xFFD5)
        return KeysymKey{static_cast<std::uint8_t>(VK_F1 + (keysym - 0xFFBE))};
    return std::nullopt;
}

std::optional<std::uint32_t> CKeyInjector::KeysymOf(const KeysymKey& key)
{
    if (!key.extended && key.virtualKey >= VK_F1 && key.virtualKey < VK_F1 + 24)
        return 0xFFBE + (key.virtualKey - VK_F1);
    if (!key.extended && key.virtualKey >= VK_NUMPAD0 && key.virtualKey < VK_NUMPAD0 + 10)
        return 0xFFB0 + (key.virtualKey - VK_NUMPAD0);
    for (const KeysymRow& row : FIXED_ROWS) {
        if (row.key.virtualKey == key.virtualKey && row.key.extended == key.extended)
            return row.keysym;
    }
    return std::nullopt;
}

void CKeyInjector::InjectKeyEvent(std::uint32_t keysym, bool down)
{
    if (IsLatin1Character(keysym)) {
        InjectCharacter(static_cast<std::uint8_t>(keysym), down);
        return;
    }
    if (const std::optional<KeysymKey> key = LookUp(keysym))
        InjectTableKey(*key, down);
}

void CKeyInjector::InjectCharacter(std::uint8_t character, bool down)
{
    const std::uint16_t scan = m_input.KeyScan(character);
    if (scan == KEYSCAN_NONE)
        return;
    const auto key = static_cast<std::uint8_t>(scan & 0xFF);
    if (!down) {
        m_input.SendKey(key, false, false);
        return;
    }
    const bool needShift = (scan & KEYSCAN_SHIFT) != 0;
    ModifierChanges changes;
    if ((scan & KEYSCAN_CTRL) != 0 && !m_input.IsKeyDown(VK_CONTROL)) {
        m_input.SendKey(VK_CONTROL, false, true);
        changes.pressedControl = true;
    }
    if ((scan & KEYSCAN_ALT) != 0 && !m_input.IsKeyDown(VK_MENU)) {
        m_input.SendKey(VK_MENU, false, true);
        changes.pressedMenu = true;
    }
    if (!needShift) {
        if (m_input.IsKeyDown(VK_LSHIFT)) {
            m_input.SendKey(VK_LSHIFT, false, false);
            changes.releasedLeftShift = true;
        }
        if (m_input.IsKeyDown(VK_RSHIFT)) {
            m_input.SendKey(VK_RSHIFT, false, false);
            changes.releasedRightShift = true;
        }
    } else if (!m_input.IsKeyDown(VK_SHIFT)) {
        m_input.SendKey(VK_SHIFT, false, true);
        changes.pressedShift = true;
    }

    m_input.SendKey(key, false, true);

    if (changes.releasedRightShift)
        m_input.SendKey(VK_RSHIFT, false, true);
    if (changes.releasedLeftShift)
        m_input.SendKey(VK_LSHIFT, false, true);
    if (changes.pressedShift)
        m_input.SendKey(VK_SHIFT, false, false);
    if (changes.pressedMenu)
        m_input.SendKey(VK_MENU, false, false);
    if (changes.pressedControl)
        m_input.SendKey(VK_CONTROL, false, false);
}

void CKeyInjector::InjectTableKey(const KeysymKey& key, bool down)
{
    // A synthesised Ctrl+Alt+Del is not accepted by the system; its press is
    // dropped, its release still goes out.
    if (down && key.virtualKey == VK_DELETE && m_input.IsKeyDown(VK_CONTROL) && m_input.IsKeyDown(VK_MENU))
        return;
    m_input.SendKey(key.virtualKey, key.extended, down);
}
