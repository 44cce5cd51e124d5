#include "publishing/BlockRequestBody.h"

#include <algorithm>

CBlockRequestBody::CBlockRequestBody(std::FILE* file, std::vector<const FileBlock*> blocks,
                                     std::function<void(std::uint64_t)> onBytes, const std::atomic<bool>* stop)
    : m_pFile(file), m_blocks(std::move(blocks)), m_onBytes(std::move(onBytes)), m_stop(stop)
{
    for (const FileBlock* block : m_blocks)
        m_nLength += block->m_nSize;
}

std::size_t CBlockRequestBody::Read(char* buffer, std::size_t size)
{
    if (size == 0)
        return 0;
    if (m_stop != nullptr && m_stop->load())
        return ABORT;
    // Blocks read whole, and empty blocks, are passed over.
    while (m_nIndex < m_blocks.size() && m_nBlockRead == m_blocks[m_nIndex]->m_nSize) {
        ++m_nIndex;
        m_nBlockRead = 0;
    }
    if (m_nIndex == m_blocks.size())
        return 0;

    const FileBlock& block = *m_blocks[m_nIndex];
    if (m_nBlockRead == 0 && fseeko(m_pFile, static_cast<off_t>(block.m_nOffset), SEEK_SET) != 0) {
        m_bFileChanged = true;
        return ABORT;
    }
    std::size_t wanted = std::min<std::size_t>(size, block.m_nSize - m_nBlockRead);
    std::size_t read = std::fread(buffer, 1, wanted, m_pFile);
    if (read == 0) {
        m_bFileChanged = true;
        return ABORT;
    }
    m_nBlockRead += static_cast<std::uint32_t>(read);
    m_nDelivered += read;
    if (m_onBytes)
        m_onBytes(read);
    return read;
}
