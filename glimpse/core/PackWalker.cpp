#include "glimpse/core/PackWalker.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"

CPackWalker::CPackWalker(std::span<const std::uint8_t> pack)
{
    const CRecordView view(pack);
    if (!view.IsValid() || view.Type() != static_cast<std::uint16_t>(StreamRecordType::Pack))
        return;
    m_block = view.Bytes();
    m_offset = RECORD_HEADER_SIZE;
}

std::optional<std::span<const std::uint8_t>> CPackWalker::Next()
{
    const std::size_t remaining = m_block.size() - m_offset;
    if (m_block.empty() || remaining < RECORD_HEADER_SIZE)
        return std::nullopt;
    const std::uint8_t* at = m_block.data() + m_offset;
    const std::uint32_t length = ReadLe32(at, 8);
    if (ReadLe16(at, 0) != RECORD_MARKER || length < RECORD_HEADER_SIZE || length > remaining) {
        m_block = {};
        return std::nullopt;
    }
    const auto record = m_block.subspan(m_offset, length);
    m_offset += length;
    return record;
}
