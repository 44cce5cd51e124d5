#pragma once

#include "glimpse/outputs/TransferJob.h"

#include <cstdint>
#include <string>

// Sends one file to the first peer that connects to its port: a u32 length
// (little-endian), then the content in pieces of at most 500 bytes. It waits
// for the peer without limit; destroying it ends the wait. A failed send, a
// file that cannot be opened or a port that cannot be listened on ends the
// transfer, and the turn passes on. Anyone who reaches the port gets the file.
class CFileTransfer final : public CTransferJob
{
public:
    CFileTransfer(std::string filePath, CTransferTurn& turn, SFileTransferSettings settings = {});
    ~CFileTransfer() override;

    // The port listened on once listening (the chosen one for port 0).
    std::uint16_t ListeningPort() const { return m_boundPort.load(); }

private:
    void Body() override;

    const std::string m_filePath;
    std::atomic<std::uint16_t> m_boundPort{0};
};
