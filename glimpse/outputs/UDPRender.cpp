#include "glimpse/outputs/UDPRender.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/Source.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/vncLog.h"
#include "glimpse/outputs/SocketIo.h"
#include "glimpse/outputs/ViewerDatagram.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr const char* SOCKET_FAILED = "Socket创建失败";
constexpr const char* BIND_FAILED = "Bind选项失败";
constexpr const char* OPTION_FAILED = "设置Socket选项失败";
constexpr const char* THREAD_RUNS = "已经创建了监听线程";
constexpr const char* THREAD_FAILED = "创建线程失败";
constexpr std::size_t LISTEN_BUFFER_SIZE = 4000;

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

} // namespace

CUDPRender::CUDPRender(bool multicast, std::string group, std::int32_t port, std::int32_t ttl,
                       SUDPRenderSettings settings)
    : m_multicast(multicast), m_group(std::move(group)), m_port(port), m_ttl(ttl), m_settings(std::move(settings))
{
    m_kind = multicast ? RENDER_KIND_UDP_MULTICAST : RENDER_KIND_UDP_UNICAST;
}

CUDPRender::~CUDPRender()
{
    Close();
}

int CUDPRender::Fail(const char* text)
{
    Close();
    SetLastError(text);
    return 0;
}

int CUDPRender::Init()
{
    if (m_listenThread.joinable()) {
        SetLastError(THREAD_RUNS);
        return 0;
    }
    m_socket.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!m_socket.IsValid()) {
        SetLastError(SOCKET_FAILED);
        return 0;
    }
    if (!(m_multicast ? OpenMulticast() : OpenUnicast()))
        return 0;
    m_running.store(1);
    return 1;
}

bool CUDPRender::OpenMulticast()
{
    sockaddr_in local{};
    if (!MakeIpv4Address(m_settings.bindAddress, 0, local) ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(BIND_FAILED) != 0;
    // An unreadable group would send to no address at all.
    const int ttl = m_ttl;
    const unsigned char loop = 0;
    if (!MakeIpv4Address(m_group, m_port, m_destination) ||
        ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0)
        return Fail(OPTION_FAILED) != 0;
    return true;
}

bool CUDPRender::OpenUnicast()
{
    const int reuse = 1;
    if (::setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0)
        return Fail(OPTION_FAILED) != 0;
    sockaddr_in local{};
    if (!MakeIpv4Address(m_settings.bindAddress, m_port, local) ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(BIND_FAILED) != 0;
    m_boundPort.store(BoundPort(m_socket.Get()));
    m_stop.Reset();
    if (!m_stop.IsValid())
        return Fail(THREAD_FAILED) != 0;
    try {
        m_listenThread = std::thread([this] { Listen(); });
    } catch (const std::system_error&) {
        return Fail(THREAD_FAILED) != 0;
    }
    return true;
}

void CUDPRender::Close()
{
    if (m_listenThread.joinable()) {
        m_stop.Set();
        m_listenThread.join();
    }
    {
        CAutoLock lock(&m_renderLock);
        m_socket.Reset();
        m_viewers.clear();
    }
    m_running.store(0);
}

std::vector<sockaddr_in> CUDPRender::Viewers()
{
    CAutoLock lock(&m_renderLock);
    return m_viewers;
}

int CUDPRender::Receive(CStreamBuffer* holder)
{
    if (holder == nullptr)
        return 0;
    const auto block = holder->Record();
    const std::span<const std::uint8_t> record = block->Bytes();
    CAutoLock lock(&m_renderLock);
    if (!m_socket.IsValid())
        return 0;
    // Such a record would never arrive; viewers are kept, because they do not
    // say hello again by themselves.
    if (record.size() > MAX_DATAGRAM) {
        if (!m_oversizeLogged)
            g_vncLog.Print(1, "UDP render: a record of %zu bytes is too long for a datagram\n", record.size());
        m_oversizeLogged = true;
        return 0;
    }
    if (m_multicast) {
        ::sendto(m_socket.Get(), record.data(), record.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&m_destination), sizeof m_destination);
        return 0;
    }
    std::erase_if(m_viewers, [&](const sockaddr_in& viewer) {
        ssize_t sent = 0;
        do {
            sent = ::sendto(m_socket.Get(), record.data(), record.size(), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&viewer), sizeof viewer);
        } while (sent < 0 && errno == EINTR);
        return sent < 0;
    });
    return 0;
}

void CUDPRender::Listen()
{
    std::vector<std::uint8_t> buffer(LISTEN_BUFFER_SIZE);
    while (WaitReadable(m_socket.Get(), m_stop.Fd(), std::chrono::milliseconds(-1)) == EWaitResult::Ready) {
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(m_socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == ECONNREFUSED))
            continue;
        if (size < 0)
            return;
        if (senderSize == sizeof sender && sender.sin_family == AF_INET)
            OnViewerDatagram(buffer.data(), static_cast<std::size_t>(size), sender);
    }
}

void CUDPRender::OnViewerDatagram(const std::uint8_t* bytes, std::size_t size, const sockaddr_in& sender)
{
    if (size != VIEWER_DATAGRAM_SIZE)
        return;
    const std::uint16_t type = ReadLe16(bytes, 0);
    CAutoLock lock(&m_renderLock);
    if (type == VIEWER_GOODBYE) {
        RemoveViewer(sender);
        return;
    }
    if (type != VIEWER_HELLO)
        return;
    // The list is kept in the order of the last hello: a listed viewer moves
    // to the end, and a new one that finds the list full takes the place of
    // the viewer heard from longest ago. Hellos are not authenticated, so a
    // full list must not lock out the real viewers that say hello later.
    if (m_settings.maxViewers == 0)
        return;
    if (!RemoveViewer(sender) && m_viewers.size() >= m_settings.maxViewers)
        m_viewers.erase(m_viewers.begin());
    m_viewers.push_back(sender);
    if (CSource* source = GetSource())
        source->RequestKeyFrame();
}

bool CUDPRender::RemoveViewer(const sockaddr_in& viewer)
{
    return std::erase_if(m_viewers, [&](const sockaddr_in& listed) { return SameAddress(listed, viewer); }) > 0;
}
