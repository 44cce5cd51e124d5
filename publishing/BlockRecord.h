#pragma once

#include "publishing/DigestText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using BlockId = std::array<std::uint8_t, 16>;

// One 40-byte block record of the cloud service's replies (queryblocks,
// blockuploads and the 404 of uploadwithblocks): the block's SHA-1 digest,
// the 16 opaque bytes of the id the service gave it, and its length as an
// unsigned 32-bit big-endian number.
struct BlockRecord
{
    Sha1Digest digest{};
    BlockId id{};
    std::uint32_t length = 0;
};

constexpr std::size_t BLOCK_RECORD_BYTES = 40;
constexpr std::size_t BLOCK_LIST_ENTRY_BYTES = 36;
constexpr std::size_t BLOCK_DIGEST_BYTES = 20;
// The size of every block of a file but its last.
constexpr std::uint32_t BLOCK_SIZE_BYTES = 524288;

// Reads a reply body as consecutive records for as long as 40 bytes remain;
// a shorter tail is ignored.
std::vector<BlockRecord> ParseBlockRecords(std::string_view body);

// The 40 bytes of a record, as the service writes it.
std::string SerializeBlockRecord(const BlockRecord& record);

// Appends the 36-byte block list entry (digest, then id) that uploadwithblocks
// takes for each block of a file, in file order.
void AppendBlockListEntry(std::string& list, const Sha1Digest& digest, const BlockId& id);
