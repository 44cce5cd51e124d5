#include "glimpse/outputs/UDPSource.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/PackWalker.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/outputs/SocketIo.h"
#include "glimpse/outputs/ViewerDatagram.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr const char* SOCKET_FAILED = "创建Socket 失败";
constexpr const char* BIND_FAILED = "Bind Fail";
constexpr const char* JOIN_FAILED = "加入组播组失败";
constexpr const char* CONNECT_FAILED = "连接失败";
constexpr const char* NO_DATA = "无法接收到桌面数据";
constexpr const char* THREAD_FAILED = "创建线程失败";

} // namespace

CUDPSource::CUDPSource(bool multicast, std::string ip, std::string group, std::int32_t port, std::string localIp,
                       SUDPSourceSettings settings)
    : m_multicast(multicast), m_ip(std::move(ip)), m_group(std::move(group)), m_port(port),
      m_localIp(std::move(localIp)), m_settings(settings)
{
}

CUDPSource::~CUDPSource()
{
    Close();
}

int CUDPSource::Fail(const char* text)
{
    CloseSocket();
    SetLastError(text);
    return 0;
}

void CUDPSource::CloseSocket()
{
    std::lock_guard socket(m_socketLock);
    if (m_joined && m_socket.IsValid())
        ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_DROP_MEMBERSHIP, &m_membership, sizeof m_membership);
    m_joined = false;
    m_socket.Reset();
    m_buffer = {};
}

int CUDPSource::Init()
{
    std::lock_guard control(m_controlLock);
    if (!CanInit())
        return 0;
    m_buffer.assign(RECEIVE_BUFFER_SIZE, 0);
    {
        std::lock_guard socket(m_socketLock);
        m_socket.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    }
    if (!m_socket.IsValid())
        return Fail(SOCKET_FAILED);
    const int receiveBuffer = m_settings.receiveBufferBytes;
    ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (!(m_multicast ? OpenMulticast() : OpenUnicast()))
        return 0;
    if (!WaitForFirstDatagram())
        return Fail(NO_DATA);
    m_stop.Reset();
    if (!m_stop.IsValid())
        return Fail(THREAD_FAILED);
    SetStateBits(SOURCE_STATE_INITIALISED);
    return 1;
}

bool CUDPSource::OpenMulticast()
{
    m_senderFilter = 0;
    if (!m_ip.empty()) {
        in_addr sender{};
        // A filter that cannot be read would take every sender.
        if (::inet_pton(AF_INET, m_ip.c_str(), &sender) != 1)
            return Fail(BIND_FAILED) != 0;
        m_senderFilter = sender.s_addr;
    }
    const int reuse = 1;
    ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // Bound to the group, because a socket bound to a unicast address
    // receives no multicast; nor does it take groups other sockets joined.
    const int all = 0;
    ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_MULTICAST_ALL, &all, sizeof all);
    sockaddr_in local{};
    if (!MakeIpv4Address(m_group, m_port, local) ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(BIND_FAILED) != 0;
    m_membership = ip_mreq{};
    m_membership.imr_multiaddr = local.sin_addr;
    m_membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if ((!m_localIp.empty() && ::inet_pton(AF_INET, m_localIp.c_str(), &m_membership.imr_interface) != 1) ||
        ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &m_membership, sizeof m_membership) != 0)
        return Fail(JOIN_FAILED) != 0;
    m_joined = true;
    return true;
}

bool CUDPSource::OpenUnicast()
{
    sockaddr_in render{};
    if (m_port <= 0 || !MakeIpv4Address(m_ip, m_port, render) ||
        ::connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&render), sizeof render) != 0)
        return Fail(CONNECT_FAILED) != 0;
    SendViewerDatagram(VIEWER_HELLO);
    return true;
}

bool CUDPSource::WaitForFirstDatagram()
{
    const auto deadline = std::chrono::steady_clock::now() + m_settings.firstDatagramTimeout;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || WaitReadable(m_socket.Get(), -1, left) != EWaitResult::Ready)
            return false;
        const std::ptrdiff_t size = ReceiveDatagram();
        if (size >= 0)
            return static_cast<std::size_t>(size) >= RECORD_HEADER_SIZE;
    }
}

std::ptrdiff_t CUDPSource::ReceiveDatagram()
{
    while (true) {
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(m_socket.Get(), m_buffer.data(), m_buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return -1; // nothing now, or a refusal the render's port reported
        if (m_senderFilter != 0 && sender.sin_addr.s_addr != m_senderFilter) {
            ++m_droppedDatagrams;
            continue;
        }
        return size;
    }
}

int CUDPSource::Start()
{
    std::lock_guard control(m_controlLock);
    if (!CanStart())
        return 0;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        SetLastError(THREAD_FAILED);
        return 0;
    }
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void CUDPSource::Stop()
{
    std::lock_guard control(m_controlLock);
    if ((State() & SOURCE_STATE_STARTED) == 0)
        return;
    if (!m_multicast)
        SendViewerDatagram(VIEWER_GOODBYE);
    m_stop.Set();
    if (m_thread.joinable())
        m_thread.join();
    ClearStateBits(SOURCE_STATE_STARTED);
}

void CUDPSource::Close()
{
    Stop();
    std::lock_guard control(m_controlLock);
    CloseSocket();
    ClearStateBits(SOURCE_STATE_INITIALISED);
}

void CUDPSource::RequestKeyFrame()
{
    if (!m_multicast && (State() & SOURCE_STATE_STARTED) != 0)
        SendViewerDatagram(VIEWER_HELLO);
}

void CUDPSource::SendViewerDatagram(std::uint16_t type)
{
    const auto datagram = MakeViewerDatagram(type);
    std::lock_guard socket(m_socketLock);
    if (m_socket.IsValid())
        ::send(m_socket.Get(), datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void CUDPSource::Run()
{
    while (WaitReadable(m_socket.Get(), m_stop.Fd(), std::chrono::milliseconds(-1)) == EWaitResult::Ready) {
        const std::ptrdiff_t size = ReceiveDatagram();
        if (size >= 0)
            OnDatagram(std::span<const std::uint8_t>(m_buffer).first(static_cast<std::size_t>(size)));
    }
}

void CUDPSource::OnDatagram(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < RECORD_HEADER_SIZE || ReadLe16(datagram.data(), 0) != RECORD_MARKER ||
        ReadLe32(datagram.data(), 8) != datagram.size()) {
        ++m_droppedDatagrams;
        return;
    }
    if (ReadLe16(datagram.data(), 2) != static_cast<std::uint16_t>(StreamRecordType::Pack)) {
        DeliverRecord(datagram);
        return;
    }
    CPackWalker walker(datagram);
    while (const auto inner = walker.Next())
        DeliverRecord(*inner);
}

void CUDPSource::DeliverRecord(std::span<const std::uint8_t> record)
{
    const CRecordView view(record);
    if (!view.IsValid()) {
        ++m_droppedRecords;
        return;
    }
    Deliver(CStreamBuffer::Create(m_rebaser.RebasedCopy(view.Bytes())));
}
