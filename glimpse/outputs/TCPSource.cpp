#include "glimpse/outputs/TCPSource.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr const char* SOCKET_FAILED = "创建Socket 失败";
constexpr const char* CONNECT_FAILED = "连接服务器失败";
constexpr const char* REPLY_SIZE_WRONG = "服务器应答数据错误";
constexpr const char* REPLY_WRONG = "无法接收到服务器应答错误";
constexpr const char* PASSWORD_REFUSED = "密码错误";
constexpr const char* CONTROL_REFUSED = "不允许远程控制";
constexpr int RECEIVE_BUFFER_SIZE = 0x20000;

} // namespace

CTCPSource::CTCPSource(std::string ip, std::int32_t port, std::string_view password, bool control,
                       std::int32_t courseType, STCPSourceSettings settings)
    : m_ip(std::move(ip)), m_port(port), m_password(control ? password : std::string_view()),
      m_controlRequested(control && !password.empty()), m_courseType(courseType), m_settings(settings)
{
}

CTCPSource::~CTCPSource()
{
    Close();
}

int CTCPSource::Fail(const char* text)
{
    CloseSocket();
    SetLastError(text);
    return 0;
}

void CTCPSource::CloseSocket()
{
    const int socket = m_socket.exchange(-1);
    if (socket >= 0)
        ::close(socket);
}

int CTCPSource::Init()
{
    std::lock_guard control(m_controlLock);
    if (!CanInit())
        return 0;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        SetLastError(SOCKET_FAILED);
        return 0;
    }
    m_socket.store(socket);
    int receiveBuffer = RECEIVE_BUFFER_SIZE;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval sendTimeout{static_cast<time_t>(m_settings.sendTimeout.count() / 1000),
                        static_cast<suseconds_t>(m_settings.sendTimeout.count() % 1000 * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(m_port));
    if (m_port <= 0 || m_port > 0xFFFF || ::inet_pton(AF_INET, m_ip.c_str(), &server.sin_addr) != 1 ||
        !ConnectWithin(socket, server, m_settings.connectTimeout))
        return Fail(CONNECT_FAILED);

    const std::vector<std::uint8_t> request = MakeConnectRequest(m_controlRequested ? m_password : std::string_view(),
                                                                 static_cast<std::uint32_t>(m_courseType));
    if (!SendAll(socket, request))
        return Fail(CONNECT_FAILED);

    std::uint8_t reply[CONNECT_REPLY_SIZE];
    if (!ReadReply(reply))
        return Fail(REPLY_SIZE_WRONG);
    if (ReadLe16(reply, 2) != static_cast<std::uint16_t>(StreamRecordType::ConnectReply) ||
        ReadLe32(reply, 8) != CONNECT_REPLY_SIZE)
        return Fail(REPLY_WRONG);

    m_connectionDown.store(false);
    SetStateBits(SOURCE_STATE_INITIALISED);
    if (ReadLe32(reply, 32) == 0) {
        SetLastError(PASSWORD_REFUSED);
        return 0;
    }
    if (ReadLe32(reply, 28) == 0) {
        SetLastError(CONTROL_REFUSED);
        return 0;
    }
    return 1;
}

bool CTCPSource::ReadReply(std::uint8_t* reply)
{
    const int socket = m_socket.load();
    const auto deadline = std::chrono::steady_clock::now() + m_settings.replyTimeout;
    std::size_t received = 0;
    while (received < CONNECT_REPLY_SIZE) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // Only the reply's bytes: the stream behind it stays in the socket.
        const ssize_t count = ::recv(socket, reply + received, CONNECT_REPLY_SIZE - received, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        received += static_cast<std::size_t>(count);
    }
    return true;
}

int CTCPSource::Start()
{
    std::lock_guard control(m_controlLock);
    if (!CanStart())
        return 0;
    m_stopping.store(false);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return 0;
    }
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void CTCPSource::Stop()
{
    std::lock_guard control(m_controlLock);
    if ((State() & SOURCE_STATE_STARTED) == 0)
        return;
    // The thread reads the end of the stream and ends silently; the
    // connection is gone for good until Close and Init.
    m_stopping.store(true);
    m_connectionDown.store(true);
    const int socket = m_socket.load();
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ClearStateBits(SOURCE_STATE_STARTED);
}

void CTCPSource::Close()
{
    Stop();
    std::lock_guard control(m_controlLock);
    {
        std::lock_guard send(m_sendLock);
        CloseSocket();
    }
    explicit_bzero(m_password.data(), m_password.size());
    ClearStateBits(SOURCE_STATE_INITIALISED | SOURCE_STATE_PAUSED);
}

int CTCPSource::Pause()
{
    std::lock_guard lock(m_pauseLock);
    SetStateBits(SOURCE_STATE_PAUSED);
    return 1;
}

int CTCPSource::Resume()
{
    {
        std::lock_guard lock(m_pauseLock);
        if ((State() & SOURCE_STATE_PAUSED) == 0)
            return 1;
        ClearStateBits(SOURCE_STATE_PAUSED);
    }
    // The records dropped while paused leave the picture incomplete.
    if ((State() & SOURCE_STATE_STARTED) != 0)
        RequestKeyFrame();
    return 1;
}

void CTCPSource::RequestKeyFrame()
{
    SendMessage(MakeBodilessMessage(ClientMessageType::KeyFrameRequest));
}

void CTCPSource::SendMessage(std::span<const std::uint8_t> message)
{
    if (message.size() < CLIENT_HEADER_SIZE)
        return;
    const std::uint16_t type = ReadLe16(message.data(), 0);
    if (type >= 1 && type <= 3 && !m_controlRequested)
        return;
    std::lock_guard send(m_sendLock);
    const int socket = m_socket.load();
    if (socket < 0 || m_connectionDown.load())
        return;
    SendAll(socket, message.first(std::min<std::size_t>(message.size(), ReadLe16(message.data(), 2))));
}

void CTCPSource::Run()
{
    const int socket = m_socket.load();
    if (socket < 0 || m_connectionDown.load())
        return;
    CRecordFramer framer(m_settings.receiveBufferSize);
    while (true) {
        const std::span<std::uint8_t> space = framer.FreeSpace();
        const ssize_t count = ::recv(socket, space.data(), space.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (!m_stopping.load())
                PostNetError();
            return;
        }
        framer.Commit(static_cast<std::size_t>(count));
        while (true) {
            const CRecordFramer::Result next = framer.Next();
            if (next.status == CRecordFramer::Status::NeedMore)
                break;
            if (next.status == CRecordFramer::Status::Broken) {
                ::shutdown(socket, SHUT_RDWR);
                PostNetError();
                return;
            }
            DeliverRecord(next.record);
            ++m_receivedRecords;
        }
    }
}

void CTCPSource::DeliverRecord(std::span<const std::uint8_t> record)
{
    {
        std::lock_guard lock(m_pauseLock);
        if ((State() & SOURCE_STATE_PAUSED) != 0)
            return;
    }
    const CRecordView view(record);
    if (!view.IsValid()) {
        ++m_refusedRecords;
        return;
    }
    Deliver(CStreamBuffer::Create(m_rebaser.RebasedCopy(view.Bytes())));
}

void CTCPSource::PostNetError()
{
    m_connectionDown.store(true);
    if (IGlimpseOwner* owner = GetOwner())
        owner->PostToControl(WM_GLIMPSE_NETERROR, 0, 0, nullptr);
}
