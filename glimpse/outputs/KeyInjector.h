#pragma once

#include <cstdint>
#include <optional>

class IInputInjector;

// A key of the keysym table: its virtual key and whether it is sent as an
// extended key (the main block's arrows rather than the keypad's, ...).
struct KeysymKey
{
    std::uint8_t virtualKey = 0;
    bool extended = false;
};

// Turns a viewer's key messages (X keysyms) into local key events. Printable
// Latin-1 characters are typed through the local layout, with Shift, Ctrl
// and Alt pressed or released around the key as the layout needs and put
// back right after it; other keysyms go through a fixed table of virtual
// keys. Keeps no state between calls.
class CKeyInjector
{
public:
    explicit CKeyInjector(IInputInjector& input) : m_input(input) {}

    void InjectKeyEvent(std::uint32_t keysym, bool down);

    // The table row of a keysym that is not a character.
    static std::optional<KeysymKey> LookUp(std::uint32_t keysym);
    // The table the other way round: the first keysym whose row names this
    // key (F keys before the keypad's F keys).
    static std::optional<std::uint32_t> KeysymOf(const KeysymKey& key);

private:
    void InjectCharacter(std::uint8_t character, bool down);
    void InjectTableKey(const KeysymKey& key, bool down);

    IInputInjector& m_input;
};
