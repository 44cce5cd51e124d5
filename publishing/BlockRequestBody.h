#pragma once

#include "publishing/FileBlocks.h"
#include "publishing/HttpTransport.h"

#include <cstdio>
#include <functional>
#include <vector>

// The body of one blockuploads request: the raw bytes of a few consecutive
// blocks of the file still to be sent, read straight from the open file as
// the request goes out. A block of size 0 is complete at once. The reader
// abandons the request when stop is set or when the file no longer holds the
// bytes it had when it was hashed.
class CBlockRequestBody : public IRequestBody
{
public:
    // onBytes is told of every chunk handed to the request (for progress).
    CBlockRequestBody(std::FILE* file, std::vector<const FileBlock*> blocks, std::function<void(std::uint64_t)> onBytes,
                      const std::atomic<bool>* stop);

    std::uint64_t Length() const override { return m_nLength; }
    std::size_t Read(char* buffer, std::size_t size) override;

    // True when every byte of Length was handed over.
    bool IsComplete() const { return m_nDelivered == m_nLength; }
    // True when the file ended or failed before a block was read whole.
    bool FileChanged() const { return m_bFileChanged; }

private:
    std::FILE* m_pFile;
    std::vector<const FileBlock*> m_blocks;
    std::function<void(std::uint64_t)> m_onBytes;
    const std::atomic<bool>* m_stop;
    std::uint64_t m_nLength = 0;
    std::uint64_t m_nDelivered = 0;
    std::size_t m_nIndex = 0;
    std::uint32_t m_nBlockRead = 0;
    bool m_bFileChanged = false;
};
