#pragma once

#include "publishing/BlockRecord.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// One 512 KiB block of a file being uploaded.
struct FileBlock
{
    // Position in the file: index x 524288.
    std::uint64_t m_nOffset = 0;
    int m_nIndex = 0;
    // Given by the service; empty while the service has not confirmed the
    // block.
    std::optional<BlockId> m_pId;
    // SHA-1 of the block's bytes.
    Sha1Digest m_pDigest{};
    // 524288, or less for the last block; 0 when the file's length is a
    // multiple of 524288 (an empty file has one empty block).
    std::uint32_t m_nSize = 0;
};

enum class BlockReadResult
{
    OK,
    READ_ERROR,
    STOPPED
};

// Reads a file from its start in 512 KiB blocks into one buffer and appends a
// FileBlock with the SHA-1 of each. A file of length L gets L / 524288 + 1
// blocks. Stops early, with STOPPED, when stop becomes set.
BlockReadResult ReadFileBlocks(std::FILE* file, std::vector<FileBlock>& blocks, std::uint64_t& lengthBytes,
                               const std::atomic<bool>* stop = nullptr);

// The hash a file is offered by: the SHA-1 of all block digests in block
// order.
Sha1Digest FileHashOf(const std::vector<FileBlock>& blocks);

// Gives each block without an id the id of a record with the same digest and
// length: the first matching record when takeLast is false, else the last.
void TakeBlockIds(std::vector<FileBlock*>& blocks, const std::vector<BlockRecord>& records, bool takeLast);
