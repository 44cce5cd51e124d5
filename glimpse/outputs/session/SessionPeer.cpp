#include "glimpse/outputs/session/SessionPeer.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/outputs/SocketIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr int LISTEN_BACKLOG = 16;
constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr int READS_PER_WAKE = 16;
constexpr std::size_t MAX_NAME_LENGTH = 255;
// An incoming buffer that grew past this for a large message is given back
// once it is empty again.
constexpr std::size_t KEPT_INCOMING_CAPACITY = 4 * READ_CHUNK;

std::vector<std::uint8_t> MakeFrame(std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> frame(FRAME_HEADER_SIZE + payload.size());
    WriteLe32(frame.data(), 0, static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + FRAME_HEADER_SIZE);
    return frame;
}

// The host's answer to a join request, without its frame header.
std::vector<std::uint8_t> MakeJoinReply(std::uint32_t status, std::uint32_t playerId, std::string_view name)
{
    std::vector<std::uint8_t> reply(JOIN_REPLY_FIXED_SIZE + name.size());
    WriteLe32(reply.data(), 0, SESSION_MAGIC);
    WriteLe32(reply.data(), 4, status);
    WriteLe32(reply.data(), 8, playerId);
    WriteLe16(reply.data(), 12, static_cast<std::uint16_t>(name.size()));
    std::memcpy(reply.data() + JOIN_REPLY_FIXED_SIZE, name.data(), name.size());
    return reply;
}

bool SetNonBlocking(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

void SetNoDelay(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

CSessionPeer::SFrame::SFrame(std::span<const std::uint8_t> payload, std::atomic<std::size_t>& queuedTotal)
    : bytes(MakeFrame(payload)), total(queuedTotal)
{
    total += bytes.size();
}

CSessionPeer::SFrame::~SFrame()
{
    total -= bytes.size();
}

CSessionPeer::CSessionPeer(SSessionSettings settings) : m_settings(std::move(settings)) {}

CSessionPeer::~CSessionPeer()
{
    Close();
}

bool CSessionPeer::Initialize(ISessionHandler* handler)
{
    m_handler = handler;
    // TCP/IP is the one provider and always there.
    return handler != nullptr && !m_settings.failProviderCheck && m_wake.IsValid();
}

bool CSessionPeer::Host(const SessionAppId& application, std::string_view sessionName, std::int32_t port)
{
    if (m_handler == nullptr || m_thread.joinable() || sessionName.size() > MAX_NAME_LENGTH)
        return false;
    m_application = application;
    m_sessionName = sessionName;
    sockaddr_in local{};
    if (!MakeIpv4Address(m_settings.bindAddress, port, local))
        return false;
    m_listener.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int reuse = 1;
    if (!m_listener.IsValid() || ::setsockopt(m_listener.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(m_listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listener.Get(), LISTEN_BACKLOG) != 0) {
        m_listener.Reset();
        return false;
    }
    m_boundPort.store(BoundPort(m_listener.Get()));
    m_localId = HOST_PLAYER_ID;
    m_nextId = HOST_PLAYER_ID + 1;
    if (!StartThread()) {
        m_listener.Reset();
        return false;
    }
    m_localPlayer = true;
    m_handler->OnCreatePlayer(m_localId);
    return true;
}

bool CSessionPeer::Connect(const SessionAppId& application, std::string_view ip, std::int32_t port)
{
    if (m_handler == nullptr || m_thread.joinable())
        return false;
    sockaddr_in host{};
    if (!MakeIpv4Address(ip, port, host))
        return false;
    auto peer = std::make_unique<SPeer>();
    peer->socket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!peer->socket.IsValid() || !ConnectWithin(peer->socket.Get(), host, m_settings.connectTimeout))
        return false;
    const int socket = peer->socket.Get();
    SetNoDelay(socket);

    std::uint8_t join[JOIN_REQUEST_SIZE];
    WriteLe32(join, 0, SESSION_MAGIC);
    std::copy(application.begin(), application.end(), join + 4);
    if (!SendAll(socket, MakeFrame(join)))
        return false;
    std::uint8_t header[FRAME_HEADER_SIZE];
    if (!ReceiveExactly(socket, header, -1, m_settings.connectTimeout))
        return false;
    const std::uint32_t length = ReadLe32(header, 0);
    if (length < JOIN_REPLY_FIXED_SIZE || length > JOIN_REPLY_FIXED_SIZE + MAX_NAME_LENGTH)
        return false;
    std::vector<std::uint8_t> reply(length);
    if (!ReceiveExactly(socket, reply, -1, m_settings.connectTimeout) || ReadLe32(reply.data(), 0) != SESSION_MAGIC ||
        ReadLe32(reply.data(), 4) != JOIN_OK || JOIN_REPLY_FIXED_SIZE + ReadLe16(reply.data(), 12) != length)
        return false;
    if (!SetNonBlocking(socket))
        return false;

    m_application = application;
    m_sessionName.assign(reinterpret_cast<const char*>(reply.data()) + JOIN_REPLY_FIXED_SIZE,
                         length - JOIN_REPLY_FIXED_SIZE);
    m_localId = ReadLe32(reply.data(), 8);
    peer->id = HOST_PLAYER_ID;
    peer->joined = true;
    {
        std::lock_guard lock(m_lock);
        m_peers.emplace(peer->id, std::move(peer));
    }
    if (!StartThread()) {
        std::lock_guard lock(m_lock);
        m_peers.clear();
        return false;
    }
    m_localPlayer = true;
    m_handler->OnCreatePlayer(m_localId);
    m_handler->OnCreatePlayer(HOST_PLAYER_ID);
    return true;
}

bool CSessionPeer::StartThread()
{
    m_stopping.store(false);
    m_wake.Reset();
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CSessionPeer::Close()
{
    if (m_thread.joinable()) {
        m_stopping.store(true);
        m_wake.Set();
        m_thread.join();
    }
    std::map<std::uint32_t, std::unique_ptr<SPeer>> peers;
    {
        std::lock_guard lock(m_lock);
        peers.swap(m_peers);
    }
    m_listener.Reset();
    m_boundPort.store(0);
    m_incomingBytes = 0;
    if (m_handler == nullptr)
        return;
    for (auto& [id, peer] : peers) {
        if (peer->joined)
            m_handler->OnDestroyPlayer(id);
    }
    if (m_localPlayer)
        m_handler->OnDestroyPlayer(m_localId);
    m_localPlayer = false;
}

std::size_t CSessionPeer::RemotePlayerCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<std::size_t>(
        std::count_if(m_peers.begin(), m_peers.end(), [](const auto& entry) { return entry.second->joined; }));
}

void CSessionPeer::SendToAll(std::span<const std::uint8_t> message)
{
    std::lock_guard lock(m_lock);
    std::vector<SPeer*> receivers;
    for (auto& [id, peer] : m_peers) {
        if (peer->joined && !peer->dropped)
            receivers.push_back(peer.get());
    }
    if (receivers.empty())
        return;
    m_wake.Set();
    const std::size_t frameSize = FRAME_HEADER_SIZE + message.size();
    if (message.size() > m_settings.maxFramePayload || frameSize > m_settings.maxQueuedBytes) {
        // No queue can take such a message, and a player that misses one
        // would see a gap in its ordered stream.
        for (SPeer* peer : receivers)
            MarkDropped(*peer);
        return;
    }
    MakeRoomFor(frameSize);
    const auto frame = std::make_shared<const SFrame>(message, m_queuedBytes);
    for (SPeer* peer : receivers) {
        if (!peer->dropped)
            Push(*peer, frame);
    }
}

void CSessionPeer::MakeRoomFor(std::size_t frameSize)
{
    // The player with the longest queue holds the oldest frames; while it
    // shares them with others, dropping it frees nothing, so the next
    // longest follows.
    while (m_queuedBytes.load() + frameSize > m_settings.maxQueuedBytes) {
        SPeer* longest = nullptr;
        for (auto& [id, peer] : m_peers) {
            if (!peer->dropped && peer->queuedBytes > 0 &&
                (longest == nullptr || peer->queuedBytes > longest->queuedBytes))
                longest = peer.get();
        }
        if (longest == nullptr)
            return;
        MarkDropped(*longest);
    }
}

void CSessionPeer::Push(SPeer& peer, const FramePtr& frame)
{
    peer.queue.push_back(frame);
    peer.queuedBytes += frame->bytes.size();
}

void CSessionPeer::MarkDropped(SPeer& peer)
{
    peer.dropped = true;
    // Its frames go at once, so the queued total falls for the others.
    peer.queue.clear();
    peer.queuedBytes = 0;
    peer.sentOfFront = 0;
    m_wake.Set();
}

void CSessionPeer::Run()
{
    std::vector<pollfd> fds;
    std::vector<SPeer*> polled;
    while (!m_stopping.load()) {
        fds.assign({{m_wake.Fd(), POLLIN, 0}, {m_listener.Get(), POLLIN, 0}});
        polled.clear();
        {
            std::lock_guard lock(m_lock);
            for (auto& [id, peer] : m_peers) {
                const short events = static_cast<short>(POLLIN | (peer->queue.empty() ? 0 : POLLOUT));
                fds.push_back({peer->socket.Get(), events, 0});
                polled.push_back(peer.get());
            }
        }
        if (::poll(fds.data(), fds.size(), PollTimeoutMs()) < 0 && errno != EINTR)
            return;
        if ((fds[0].revents & POLLIN) != 0)
            m_wake.Reset();
        if (m_stopping.load())
            return;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            SPeer& peer = *polled[i];
            const short revents = fds[i + 2].revents;
            bool keep = !peer.dropped;
            if (keep && (revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                keep = ReadFrom(peer);
            if (keep && (revents & POLLOUT) != 0)
                keep = WriteTo(peer);
            if (!keep) {
                std::lock_guard lock(m_lock);
                MarkDropped(peer);
            }
        }
        LimitIncoming();
        DropLateJoiners();
        DropMarkedPeers();
        // After the drops, so that the places they free count.
        if ((fds[1].revents & POLLIN) != 0)
            Accept();
    }
}

int CSessionPeer::PollTimeoutMs()
{
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> earliest;
    std::lock_guard lock(m_lock);
    for (const auto& [id, peer] : m_peers) {
        if (!peer->joined && (!earliest || peer->joinDeadline < *earliest))
            earliest = peer->joinDeadline;
    }
    if (!earliest)
        return -1;
    if (*earliest <= now)
        return 0;
    // Rounded up, so the wake-up finds the deadline passed.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*earliest - now).count());
}

void CSessionPeer::Accept()
{
    while (true) {
        CUniqueFd socket(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.IsValid())
            return;
        std::lock_guard lock(m_lock);
        // Past the cap a connection is closed as it comes.
        if (m_peers.size() >= m_settings.maxPeers)
            continue;
        SetNoDelay(socket.Get());
        auto peer = std::make_unique<SPeer>();
        peer->socket = std::move(socket);
        peer->id = m_nextId++;
        peer->joinDeadline = std::chrono::steady_clock::now() + m_settings.joinTimeout;
        m_peers.emplace(peer->id, std::move(peer));
    }
}

bool CSessionPeer::ReadFrom(SPeer& peer)
{
    std::uint8_t chunk[READ_CHUNK];
    // A bounded number of reads per wake-up, so that one busy peer cannot
    // hold the loop; poll reports the rest again.
    for (int read = 0; read < READS_PER_WAKE; ++read) {
        const ssize_t count = ::recv(peer.socket.Get(), chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (count <= 0)
            return false;
        peer.incoming.insert(peer.incoming.end(), chunk, chunk + count);
        m_incomingBytes += static_cast<std::size_t>(count);
        if (!TakeFrames(peer))
            return false;
        // Past the cap nothing more is read until LimitIncoming has dropped
        // the peer holding the most.
        if (m_incomingBytes > m_settings.maxIncomingBytes)
            return true;
    }
    return true;
}

bool CSessionPeer::TakeFrames(SPeer& peer)
{
    std::size_t offset = 0;
    bool keep = true;
    while (keep && peer.incoming.size() - offset >= FRAME_HEADER_SIZE) {
        const std::uint32_t length = ReadLe32(peer.incoming.data(), offset);
        if (!AcceptsFrame(peer, length))
            return false;
        if (peer.incoming.size() - offset - FRAME_HEADER_SIZE < length)
            break;
        const std::span<const std::uint8_t> payload(peer.incoming.data() + offset + FRAME_HEADER_SIZE, length);
        keep = HandleFrame(peer, payload);
        offset += FRAME_HEADER_SIZE + length;
    }
    peer.incoming.erase(peer.incoming.begin(), peer.incoming.begin() + static_cast<std::ptrdiff_t>(offset));
    m_incomingBytes -= offset;
    if (peer.incoming.empty() && peer.incoming.capacity() > KEPT_INCOMING_CAPACITY)
        std::vector<std::uint8_t>().swap(peer.incoming);
    return keep;
}

bool CSessionPeer::AcceptsFrame(const SPeer& peer, std::uint32_t length) const
{
    // Before it has joined, a connection may send its join request only.
    if (!peer.joined)
        return length == JOIN_REQUEST_SIZE;
    return length <= m_settings.maxFramePayload;
}

void CSessionPeer::LimitIncoming()
{
    while (m_incomingBytes > m_settings.maxIncomingBytes) {
        SPeer* largest = nullptr;
        {
            std::lock_guard lock(m_lock);
            for (auto& [id, peer] : m_peers) {
                if (!peer->incoming.empty() && (largest == nullptr || peer->incoming.size() > largest->incoming.size()))
                    largest = peer.get();
            }
            if (largest == nullptr)
                return;
            MarkDropped(*largest);
        }
        m_incomingBytes -= largest->incoming.size();
        std::vector<std::uint8_t>().swap(largest->incoming);
    }
}

bool CSessionPeer::HandleFrame(SPeer& peer, std::span<const std::uint8_t> payload)
{
    if (!peer.joined)
        return HandleJoin(peer, payload);
    if (!peer.dropped)
        m_handler->OnReceive(peer.id, payload);
    return true;
}

bool CSessionPeer::HandleJoin(SPeer& peer, std::span<const std::uint8_t> payload)
{
    if (payload.size() != JOIN_REQUEST_SIZE || ReadLe32(payload.data(), 0) != SESSION_MAGIC)
        return false;
    if (!std::equal(m_application.begin(), m_application.end(), payload.begin() + 4)) {
        const std::vector<std::uint8_t> refusal = MakeFrame(MakeJoinReply(JOIN_WRONG_APPLICATION, 0, m_sessionName));
        ::send(peer.socket.Get(), refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return false;
    }
    {
        std::lock_guard lock(m_lock);
        if (peer.dropped)
            return false;
        // The answer goes first; every message sent from now on follows it.
        Push(peer, std::make_shared<const SFrame>(MakeJoinReply(JOIN_OK, peer.id, m_sessionName), m_queuedBytes));
        peer.joined = true;
    }
    m_handler->OnCreatePlayer(peer.id);
    return true;
}

bool CSessionPeer::WriteTo(SPeer& peer)
{
    std::lock_guard lock(m_lock);
    while (!peer.queue.empty()) {
        const std::vector<std::uint8_t>& front = peer.queue.front()->bytes;
        const ssize_t sent = ::send(peer.socket.Get(), front.data() + peer.sentOfFront, front.size() - peer.sentOfFront,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (sent <= 0)
            return false;
        peer.sentOfFront += static_cast<std::size_t>(sent);
        if (peer.sentOfFront == front.size()) {
            peer.queuedBytes -= front.size();
            peer.sentOfFront = 0;
            peer.queue.pop_front();
        }
    }
    return true;
}

void CSessionPeer::DropLateJoiners()
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_lock);
    for (auto& [id, peer] : m_peers) {
        if (!peer->joined && !peer->dropped && peer->joinDeadline <= now)
            MarkDropped(*peer);
    }
}

void CSessionPeer::DropMarkedPeers()
{
    std::vector<std::unique_ptr<SPeer>> gone;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_peers.begin(); it != m_peers.end();) {
            if (it->second->dropped) {
                gone.push_back(std::move(it->second));
                it = m_peers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& peer : gone) {
        m_incomingBytes -= peer->incoming.size();
        if (peer->joined)
            m_handler->OnDestroyPlayer(peer->id);
    }
}
