#pragma once

#include <cstdint>
#include <vector>

// Windows virtual-key codes: the keyboard vocabulary of the remote key
// injection, which runs the same algorithm over every backend.
constexpr std::uint8_t VK_CANCEL = 0x03;
constexpr std::uint8_t VK_BACK = 0x08;
constexpr std::uint8_t VK_TAB = 0x09;
constexpr std::uint8_t VK_CLEAR = 0x0C;
constexpr std::uint8_t VK_RETURN = 0x0D;
constexpr std::uint8_t VK_SHIFT = 0x10;
constexpr std::uint8_t VK_CONTROL = 0x11;
constexpr std::uint8_t VK_MENU = 0x12;
constexpr std::uint8_t VK_PAUSE = 0x13;
constexpr std::uint8_t VK_KANA = 0x15;
constexpr std::uint8_t VK_KANJI = 0x19;
constexpr std::uint8_t VK_ESCAPE = 0x1B;
constexpr std::uint8_t VK_SPACE = 0x20;
constexpr std::uint8_t VK_PRIOR = 0x21;
constexpr std::uint8_t VK_NEXT = 0x22;
constexpr std::uint8_t VK_END = 0x23;
constexpr std::uint8_t VK_HOME = 0x24;
constexpr std::uint8_t VK_LEFT = 0x25;
constexpr std::uint8_t VK_UP = 0x26;
constexpr std::uint8_t VK_RIGHT = 0x27;
constexpr std::uint8_t VK_DOWN = 0x28;
constexpr std::uint8_t VK_SELECT = 0x29;
constexpr std::uint8_t VK_EXECUTE = 0x2B;
constexpr std::uint8_t VK_SNAPSHOT = 0x2C;
constexpr std::uint8_t VK_INSERT = 0x2D;
constexpr std::uint8_t VK_DELETE = 0x2E;
constexpr std::uint8_t VK_HELP = 0x2F;
constexpr std::uint8_t VK_NUMPAD0 = 0x60;
constexpr std::uint8_t VK_MULTIPLY = 0x6A;
constexpr std::uint8_t VK_ADD = 0x6B;
constexpr std::uint8_t VK_SEPARATOR = 0x6C;
constexpr std::uint8_t VK_SUBTRACT = 0x6D;
constexpr std::uint8_t VK_DECIMAL = 0x6E;
constexpr std::uint8_t VK_DIVIDE = 0x6F;
constexpr std::uint8_t VK_F1 = 0x70;
constexpr std::uint8_t VK_LSHIFT = 0xA0;
constexpr std::uint8_t VK_RSHIFT = 0xA1;
constexpr std::uint8_t VK_RMENU = 0xA5;

// Shift state of KeyScan, in its high byte.
constexpr std::uint16_t KEYSCAN_SHIFT = 0x100;
constexpr std::uint16_t KEYSCAN_CTRL = 0x200;
constexpr std::uint16_t KEYSCAN_ALT = 0x400;
constexpr std::uint16_t KEYSCAN_NONE = 0xFFFF;

// Where a viewer's granted input goes: the local pointer and keyboard. The
// TCP render's reactor thread is the only caller. The X11 backend drives the
// X server through XTest; tests use a recording fake.
class IInputInjector
{
public:
    virtual ~IInputInjector() = default;

    // Pointer. Buttons are physical button numbers (1-based).
    virtual void MovePointer(std::int32_t rootX, std::int32_t rootY) = 0;
    virtual void PointerButton(std::uint8_t physicalButton, bool down) = 0;
    // The server's pointer mapping: entry i is the logical button that
    // physical button i + 1 gives (0 for a disabled one).
    virtual std::vector<std::uint8_t> PointerMapping() = 0;

    // Keyboard, in virtual keys. KeyScan gives the key that types character
    // (a Latin-1 code) in its low byte and the shift state it needs
    // (KEYSCAN_SHIFT, _CTRL, _ALT) in its high byte; KEYSCAN_NONE when the
    // layout has no key for it.
    virtual std::uint16_t KeyScan(std::uint8_t character) = 0;
    virtual void SendKey(std::uint8_t virtualKey, bool extended, bool down) = 0;
    virtual bool IsKeyDown(std::uint8_t virtualKey) = 0;
};
