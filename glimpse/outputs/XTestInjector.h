#pragma once

#include "glimpse/outputs/InputInjector.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

// Granted remote input on the X server through XTest, on an xcb connection
// of its own that is opened at the first call (never Xlib, never the GUI's
// connection). Without a display every call does nothing, and that is
// logged once.
//
// Keys: KeyScan finds the key and level of a character in the server's
// keyboard map; the second level needs Shift, and a character on the third
// (AltGr) level is reported as needing Ctrl+Alt, for which the backend
// presses ISO_Level3_Shift when the injection presses Alt and nothing for
// Ctrl. Other virtual keys go through the keysym table, the extended flag
// choosing between the main key and the keypad's.
class CXTestInjector : public IInputInjector
{
public:
    CXTestInjector() = default;
    ~CXTestInjector() override;
    CXTestInjector(const CXTestInjector&) = delete;
    CXTestInjector& operator=(const CXTestInjector&) = delete;

    void MovePointer(std::int32_t rootX, std::int32_t rootY) override;
    void PointerButton(std::uint8_t physicalButton, bool down) override;
    std::vector<std::uint8_t> PointerMapping() override;
    std::uint16_t KeyScan(std::uint8_t character) override;
    void SendKey(std::uint8_t virtualKey, bool extended, bool down) override;
    bool IsKeyDown(std::uint8_t virtualKey) override;

private:
    bool Connect();
    void FakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
    std::optional<std::uint8_t> KeycodeOf(std::uint32_t keysym);
    std::vector<std::uint32_t> KeysymsOf(std::uint8_t virtualKey, bool extended) const;
    std::uint8_t VirtualKeyFor(std::uint32_t baseKeysym);

    xcb_connection_t* m_connection = nullptr;
    _XCBKeySymbols* m_symbols = nullptr;
    std::uint32_t m_root = 0;
    bool m_failed = false;
    // The keys KeyScan handed out for characters, by virtual key.
    std::map<std::uint8_t, std::uint8_t> m_characterKeys;
    std::uint8_t m_nextSpareKey = 0;
    bool m_levelThree = false; // the last character scanned is on the AltGr level
};
