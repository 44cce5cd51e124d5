#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Gives a network source's records times that start at 0: the time of the
// first record rebased is the base, and every record's time is reduced by it.
// A time below the base (a restarted sender) becomes the new base instead of
// wrapping around. The base is kept for the life of the object.
class CTimeRebaser
{
public:
    std::uint32_t Rebase(std::uint32_t timeMs);
    // A copy of a checked record with its time field rebased.
    std::vector<std::uint8_t> RebasedCopy(std::span<const std::uint8_t> record);

private:
    bool m_baseSet = false;
    std::uint32_t m_baseMs = 0;
};
