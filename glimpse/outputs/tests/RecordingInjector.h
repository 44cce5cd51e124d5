#pragma once

#include "glimpse/outputs/InputInjector.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// An input injector for tests: it writes every event as a line ("move 10,20",
// "button 1 down", "key 0x10 down", "key 0x26 ext up") and answers KeyScan
// from a small layout, IsKeyDown from the keys it was told are held (and the
// ones it pressed itself), PointerMapping from a settable map.
class CRecordingInjector : public IInputInjector
{
public:
    CRecordingInjector();

    void MovePointer(std::int32_t rootX, std::int32_t rootY) override;
    void PointerButton(std::uint8_t physicalButton, bool down) override;
    std::vector<std::uint8_t> PointerMapping() override;
    std::uint16_t KeyScan(std::uint8_t character) override;
    void SendKey(std::uint8_t virtualKey, bool extended, bool down) override;
    bool IsKeyDown(std::uint8_t virtualKey) override;

    void SetPointerMapping(std::vector<std::uint8_t> mapping);
    void SetLayout(std::uint8_t character, std::uint16_t scan);
    void Hold(std::uint8_t virtualKey);
    std::vector<std::string> Events() const;
    void ClearEvents();

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<std::uint8_t> m_mapping{1, 2, 3, 4, 5};
    std::map<std::uint8_t, std::uint16_t> m_layout;
    std::set<std::uint8_t> m_held;
};
