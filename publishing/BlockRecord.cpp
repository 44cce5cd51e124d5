#include "publishing/BlockRecord.h"

#include <algorithm>

std::vector<BlockRecord> ParseBlockRecords(std::string_view body)
{
    std::vector<BlockRecord> records;
    records.reserve(body.size() / BLOCK_RECORD_BYTES);
    for (std::size_t offset = 0; body.size() - offset >= BLOCK_RECORD_BYTES; offset += BLOCK_RECORD_BYTES) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data() + offset);
        BlockRecord record;
        std::copy_n(bytes, record.digest.size(), record.digest.begin());
        std::copy_n(bytes + 20, record.id.size(), record.id.begin());
        record.length = (std::uint32_t{bytes[36]} << 24) | (std::uint32_t{bytes[37]} << 16) |
                        (std::uint32_t{bytes[38]} << 8) | std::uint32_t{bytes[39]};
        records.push_back(record);
    }
    return records;
}

std::string SerializeBlockRecord(const BlockRecord& record)
{
    std::string bytes;
    bytes.reserve(BLOCK_RECORD_BYTES);
    bytes.append(reinterpret_cast<const char*>(record.digest.data()), record.digest.size());
    bytes.append(reinterpret_cast<const char*>(record.id.data()), record.id.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((record.length >> shift) & 0xFF));
    return bytes;
}

void AppendBlockListEntry(std::string& list, const Sha1Digest& digest, const BlockId& id)
{
    list.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    list.append(reinterpret_cast<const char*>(id.data()), id.size());
}
