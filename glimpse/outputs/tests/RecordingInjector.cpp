#include "glimpse/outputs/tests/RecordingInjector.h"

#include <cstdio>

using namespace VirtualKey;

CRecordingInjector::CRecordingInjector()
{
    // A US layout's letters and digits, and '!' on Shift+1.
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto key = static_cast<std::uint16_t>(c - 'a' + 'A');
        m_layout[static_cast<std::uint8_t>(c)] = key;
        m_layout[static_cast<std::uint8_t>(key)] = KEYSCAN_SHIFT | key;
    }
    for (char c = '0'; c <= '9'; ++c)
        m_layout[static_cast<std::uint8_t>(c)] = static_cast<std::uint16_t>(c);
    m_layout['!'] = KEYSCAN_SHIFT | '1';
}

void CRecordingInjector::MovePointer(std::int32_t rootX, std::int32_t rootY)
{
    std::lock_guard lock(m_lock);
    m_events.push_back("move " + std::to_string(rootX) + "," + std::to_string(rootY));
}

void CRecordingInjector::PointerButton(std::uint8_t physicalButton, bool down)
{
    std::lock_guard lock(m_lock);
    m_events.push_back("button " + std::to_string(physicalButton) + (down ? " down" : " up"));
}

std::vector<std::uint8_t> CRecordingInjector::PointerMapping()
{
    std::lock_guard lock(m_lock);
    return m_mapping;
}

std::uint16_t CRecordingInjector::KeyScan(std::uint8_t character)
{
    std::lock_guard lock(m_lock);
    const auto found = m_layout.find(character);
    return found != m_layout.end() ? found->second : KEYSCAN_NONE;
}

void CRecordingInjector::SendKey(std::uint8_t virtualKey, bool extended, bool down)
{
    std::lock_guard lock(m_lock);
    char line[32];
    std::snprintf(line, sizeof line, "key 0x%02X%s %s", virtualKey, extended ? " ext" : "", down ? "down" : "up");
    m_events.emplace_back(line);
    if (down)
        m_held.insert(virtualKey);
    else
        m_held.erase(virtualKey);
}

bool CRecordingInjector::IsKeyDown(std::uint8_t virtualKey)
{
    std::lock_guard lock(m_lock);
    if (m_held.count(virtualKey) != 0)
        return true;
    // The generic Shift is down while either side is.
    return virtualKey == VK_SHIFT && (m_held.count(VK_LSHIFT) != 0 || m_held.count(VK_RSHIFT) != 0);
}

void CRecordingInjector::SetPointerMapping(std::vector<std::uint8_t> mapping)
{
    std::lock_guard lock(m_lock);
    m_mapping = std::move(mapping);
}

void CRecordingInjector::SetLayout(std::uint8_t character, std::uint16_t scan)
{
    std::lock_guard lock(m_lock);
    m_layout[character] = scan;
}

void CRecordingInjector::Hold(std::uint8_t virtualKey)
{
    std::lock_guard lock(m_lock);
    m_held.insert(virtualKey);
}

std::vector<std::string> CRecordingInjector::Events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

void CRecordingInjector::ClearEvents()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}
