#include "glimpse/outputs/FileTransfer.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/vncLog.h"
#include "glimpse/outputs/SocketIo.h"

#include "framework/system/UniqueFd.h"

#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

constexpr int LISTEN_BACKLOG = 5;
constexpr std::size_t PIECE_SIZE = 500;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

CFileTransfer::CFileTransfer(std::string filePath, CTransferTurn& turn, SFileTransferSettings settings)
    : CTransferJob(turn, std::move(settings)), m_filePath(std::move(filePath))
{
    Start();
}

CFileTransfer::~CFileTransfer()
{
    Cancel();
}

void CFileTransfer::Body()
{
    sockaddr_in local{};
    CUniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int reuse = 1;
    if (!listener.IsValid() || !MakeIpv4Address(m_settings.bindAddress, m_settings.port, local) ||
        ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listener.Get(), LISTEN_BACKLOG) != 0) {
        g_vncLog.Print(1, "file transfer: cannot listen on port %d\n", m_settings.port);
        return;
    }
    m_boundPort.store(BoundPort(listener.Get()));
    // The peer may take any time to come; only the job's end stops the wait.
    if (WaitReadable(listener.Get(), StopFd(), std::chrono::milliseconds(-1)) != EWaitResult::Ready)
        return;
    CUniqueFd connection(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    listener.Reset();
    if (!connection.IsValid())
        return;
    CActiveSocket active(*this, connection.Get());
    const timeval idle{static_cast<time_t>(m_settings.idleTimeout.count() / 1000),
                       static_cast<suseconds_t>(m_settings.idleTimeout.count() % 1000 * 1000)};
    ::setsockopt(connection.Get(), SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_filePath.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return;
    const long size = std::ftell(file.get());
    // The length field has 32 bits.
    if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return;
    std::uint8_t length[4];
    WriteLe32(length, 0, static_cast<std::uint32_t>(size));
    if (!SendAll(connection.Get(), length))
        return;
    std::uint8_t piece[PIECE_SIZE];
    std::size_t left = static_cast<std::size_t>(size);
    while (left > 0 && !Cancelled()) {
        const std::size_t count = std::fread(piece, 1, std::min(left, PIECE_SIZE), file.get());
        if (count == 0 || !SendAll(connection.Get(), std::span(piece, count)))
            return;
        left -= count;
    }
}
