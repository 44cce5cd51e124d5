#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One stream record's bytes, immutable once built. A block either owns its
// bytes or borrows bytes that its creator keeps alive for longer than any
// reference to the block (a record with "owns data" clear). Blocks are shared
// through std::shared_ptr<const CRecordBlock>: whoever holds one may read the
// bytes for as long as it holds it, even after a holder has been given a new
// record. The number of live blocks is counted so tests can check that every
// record was freed.
class CRecordBlock
{
public:
    static std::shared_ptr<const CRecordBlock> Own(std::vector<std::uint8_t> bytes);
    static std::shared_ptr<const CRecordBlock> Borrow(std::span<const std::uint8_t> bytes);

    ~CRecordBlock();
    CRecordBlock(const CRecordBlock&) = delete;
    CRecordBlock& operator=(const CRecordBlock&) = delete;

    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_bytes.size(); }
    bool OwnsData() const { return m_ownsData; }

    // Blocks alive in the process right now.
    static std::int64_t LiveCount();

private:
    CRecordBlock(std::vector<std::uint8_t> owned, std::span<const std::uint8_t> borrowed, bool ownsData);

    std::vector<std::uint8_t> m_owned;
    std::span<const std::uint8_t> m_bytes;
    bool m_ownsData = false;
};
