#include "publishing/FileBlocks.h"

#include <nettle/sha1.h>

#include <memory>

BlockReadResult ReadFileBlocks(std::FILE* file, std::vector<FileBlock>& blocks, std::uint64_t& lengthBytes,
                               const std::atomic<bool>* stop)
{
    auto buffer = std::make_unique<std::uint8_t[]>(BLOCK_SIZE_BYTES);
    lengthBytes = 0;
    while (!std::feof(file) && !std::ferror(file)) {
        std::size_t read = std::fread(buffer.get(), 1, BLOCK_SIZE_BYTES, file);
        if (std::ferror(file))
            return BlockReadResult::READ_ERROR;
        FileBlock block;
        block.m_nIndex = static_cast<int>(blocks.size());
        block.m_nOffset = static_cast<std::uint64_t>(block.m_nIndex) * BLOCK_SIZE_BYTES;
        block.m_nSize = static_cast<std::uint32_t>(read);
        sha1_ctx context;
        sha1_init(&context);
        sha1_update(&context, read, buffer.get());
        sha1_digest(&context, block.m_pDigest.size(), block.m_pDigest.data());
        blocks.push_back(block);
        lengthBytes += read;
        if (stop != nullptr && stop->load())
            return BlockReadResult::STOPPED;
    }
    return BlockReadResult::OK;
}

Sha1Digest FileHashOf(const std::vector<FileBlock>& blocks)
{
    sha1_ctx context;
    sha1_init(&context);
    for (const FileBlock& block : blocks)
        sha1_update(&context, block.m_pDigest.size(), block.m_pDigest.data());
    Sha1Digest hash{};
    sha1_digest(&context, hash.size(), hash.data());
    return hash;
}

void TakeBlockIds(std::vector<FileBlock*>& blocks, const std::vector<BlockRecord>& records, bool takeLast)
{
    for (FileBlock* block : blocks) {
        if (block->m_pId)
            continue;
        for (const BlockRecord& record : records) {
            if (record.digest != block->m_pDigest || record.length != block->m_nSize)
                continue;
            block->m_pId = record.id;
            if (!takeLast)
                break;
        }
    }
}
