#pragma once

#include "glimpse/outputs/TransferJob.h"

#include <string>

class CAtomicFileWriter;
class IGlimpseOwner;

// Receives one file from a CFileTransfer at remoteIp: connects, reads the
// u32 length (over as many receives as it takes) and writes the content to a
// temporary file beside filePath, which replaces filePath once the whole
// length has arrived. A complete file posts WM_GLIMPSE_FILETRANSFERDONE with
// the path to the owner after the turn was given back. A transfer that ends
// early (the peer closed or went quiet, an error, a file that cannot be
// written) removes the temporary file, leaves filePath as it was and posts
// nothing.
class CFileRecv final : public CTransferJob
{
public:
    CFileRecv(std::string filePath, std::string remoteIp, IGlimpseOwner* owner, CTransferTurn& turn,
              SFileTransferSettings settings = {});
    ~CFileRecv() override;

private:
    void Body() override;
    void AfterTurn() override;
    // Receives the content into the file; false on any failure.
    bool ReceiveContent(int socket, CAtomicFileWriter& file, std::uint32_t length);

    const std::string m_filePath;
    const std::string m_remoteIp;
    IGlimpseOwner* const m_owner;
    bool m_completed = false; // the worker thread's
};
