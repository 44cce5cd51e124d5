#pragma once

#include "glimpse/outputs/VirtualKeys.h"

#include <cstdint>
#include <vector>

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
