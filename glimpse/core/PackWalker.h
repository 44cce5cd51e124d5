#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Walks the records inside a pack record. The walk starts at byte 28 and
// stops at the first position whose marker is not 1 (the zero fill), whose
// length is below a header's 28 bytes, or whose record would run past the end
// of the pack. Each record handed out is framed only; callers validate its
// body with CRecordView.
class CPackWalker
{
public:
    // pack holds the whole pack record; its own length field bounds the walk.
    explicit CPackWalker(std::span<const std::uint8_t> pack);

    // The next inner record, or nothing when the walk has ended.
    std::optional<std::span<const std::uint8_t>> Next();

private:
    std::span<const std::uint8_t> m_block;
    std::size_t m_offset = 0;
};
