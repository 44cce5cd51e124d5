#include "glimpse/outputs/TimeRebaser.h"

#include "glimpse/core/LittleEndian.h"

namespace {

constexpr std::size_t TIME_OFFSET = 20;

} // namespace

std::uint32_t CTimeRebaser::Rebase(std::uint32_t timeMs)
{
    if (!m_baseSet || timeMs < m_baseMs) {
        m_baseSet = true;
        m_baseMs = timeMs;
    }
    return timeMs - m_baseMs;
}

std::vector<std::uint8_t> CTimeRebaser::RebasedCopy(std::span<const std::uint8_t> record)
{
    std::vector<std::uint8_t> copy(record.begin(), record.end());
    if (copy.size() >= TIME_OFFSET + 4)
        WriteLe32(copy.data(), TIME_OFFSET, Rebase(ReadLe32(copy.data(), TIME_OFFSET)));
    return copy;
}
