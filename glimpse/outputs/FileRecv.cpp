#include "glimpse/outputs/FileRecv.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/outputs/SocketIo.h"

#include "framework/system/AtomicFileWriter.h"
#include "framework/system/HeapText.h"
#include "framework/system/UniqueFd.h"

#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr std::size_t PIECE_SIZE = 500;

} // namespace

CFileRecv::CFileRecv(std::string filePath, std::string remoteIp, IGlimpseOwner* owner, CTransferTurn& turn,
                     SFileTransferSettings settings)
    : CTransferJob(turn, std::move(settings)), m_filePath(std::move(filePath)), m_remoteIp(std::move(remoteIp)),
      m_owner(owner)
{
    Start();
}

CFileRecv::~CFileRecv()
{
    Cancel();
}

void CFileRecv::Body()
{
    sockaddr_in sender{};
    if (!MakeIpv4Address(m_remoteIp, m_settings.port, sender))
        return;
    CUniqueFd connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.IsValid())
        return;
    CActiveSocket active(*this, connection.Get());
    if (!ConnectWithin(connection.Get(), sender, m_settings.connectTimeout, StopFd()))
        return;
    std::uint8_t lengthBytes[4];
    if (!ReceiveExactly(connection.Get(), lengthBytes, StopFd(), m_settings.idleTimeout))
        return;
    // The content goes to a temporary file beside the target, which replaces
    // the target only once the whole length has arrived: a transfer that
    // fails, or a peer that stops early on purpose, leaves an existing file
    // of that name as it was.
    CAtomicFileWriter file(m_filePath);
    if (!file.IsOpen())
        return;
    m_completed = ReceiveContent(connection.Get(), file, ReadLe32(lengthBytes, 0)) && file.Commit();
}

bool CFileRecv::ReceiveContent(int socket, CAtomicFileWriter& file, std::uint32_t length)
{
    std::uint8_t piece[PIECE_SIZE];
    std::size_t left = length;
    while (left > 0) {
        if (WaitReadable(socket, StopFd(), m_settings.idleTimeout) != EWaitResult::Ready)
            return false;
        const ssize_t count = ::recv(socket, piece, std::min(left, PIECE_SIZE), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        if (!file.Write(std::span<const std::uint8_t>(piece, static_cast<std::size_t>(count))))
            return false;
        left -= static_cast<std::size_t>(count);
    }
    return true;
}

void CFileRecv::AfterTurn()
{
    if (m_completed && m_owner != nullptr)
        m_owner->PostToControl(WM_GLIMPSE_FILETRANSFERDONE, MakeHeapText(m_filePath), 0, &FreeHeapText);
}
