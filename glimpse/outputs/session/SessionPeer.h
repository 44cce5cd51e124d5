#pragma once

#include "glimpse/outputs/StopEvent.h"
#include "glimpse/outputs/session/SessionWire.h"

#include "framework/system/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// What a session peer tells its user, on the peer's I/O thread. The bytes of
// OnReceive are valid only during the call.
class ISessionHandler
{
public:
    virtual void OnCreatePlayer(std::uint32_t playerId) = 0;
    virtual void OnDestroyPlayer(std::uint32_t playerId) = 0;
    virtual void OnReceive(std::uint32_t fromPlayer, std::span<const std::uint8_t> message) = 0;

protected:
    ~ISessionHandler() = default;
};

struct SSessionSettings
{
    // Where a host listens: every interface, so viewers elsewhere can join;
    // tests bind the loopback address.
    std::string bindAddress = "0.0.0.0";
    std::size_t maxFramePayload = MAX_FRAME_PAYLOAD;
    // The bytes queued for all players together. The queues share each
    // message's frame, so this bounds the memory of the fan-out; a message
    // that would pass it first drops the players holding the most (the ones
    // that read slowest).
    std::size_t maxQueuedBytes = MAX_QUEUED_BYTES;
    // The bytes of unfinished incoming frames of all players together; past
    // it the player holding the most is dropped.
    std::size_t maxIncomingBytes = 32u << 20;
    // Connections a host keeps, joined or not; later ones are closed at once.
    std::size_t maxPeers = 64;
    // A connection that has not joined within this time is closed.
    std::chrono::milliseconds joinTimeout{5000};
    std::chrono::milliseconds connectTimeout{5000};
    // Makes the service-provider check fail, for tests of that path.
    bool failProviderCheck = false;
};

// One end of a session in a star: a host that peers join over TCP, or a peer
// joined to a host. Messages are delivered whole, in order and without loss
// while a connection lasts; SendToAll queues one shared copy for every other
// player (a joined peer's only other player is the host) and returns at once,
// and the I/O thread sends the queues. A player that sends a frame above the
// limit, whose connection breaks, or that holds the most when the queued or
// the incoming bytes of all players pass their cap is dropped
// (OnDestroyPlayer). Before it has joined, a connection may send only its
// join request, within the join time-out; the host keeps at most maxPeers
// connections. The join checks only the application id: the session has no
// authentication, so these bounds are what keeps strangers from growing the
// host.
class CSessionPeer
{
public:
    explicit CSessionPeer(SSessionSettings settings = {});
    ~CSessionPeer();
    CSessionPeer(const CSessionPeer&) = delete;
    CSessionPeer& operator=(const CSessionPeer&) = delete;

    // Keeps the handler and checks that the TCP/IP provider is there.
    bool Initialize(ISessionHandler* handler);
    // Listens on port and raises OnCreatePlayer for the local player.
    bool Host(const SessionAppId& application, std::string_view sessionName, std::int32_t port);
    // Joins the host at ip:port, waiting for its answer; false on any failure,
    // a refusal included.
    bool Connect(const SessionAppId& application, std::string_view ip, std::int32_t port);
    void SendToAll(std::span<const std::uint8_t> message);
    // Ends the I/O thread and raises OnDestroyPlayer for every player left.
    void Close();

    std::uint16_t ListeningPort() const { return m_boundPort.load(); }
    std::uint32_t LocalPlayerId() const { return m_localId; }
    // Joined remote players.
    std::size_t RemotePlayerCount();

private:
    // One message's frame, shared by the queues it waits in; its bytes count
    // towards the queued total until the last queue lets go of it.
    struct SFrame
    {
        SFrame(std::span<const std::uint8_t> payload, std::atomic<std::size_t>& total);
        ~SFrame();
        SFrame(const SFrame&) = delete;
        SFrame& operator=(const SFrame&) = delete;

        std::vector<std::uint8_t> bytes;
        std::atomic<std::size_t>& total;
    };
    using FramePtr = std::shared_ptr<const SFrame>;

    struct SPeer
    {
        CUniqueFd socket;
        std::uint32_t id = 0;
        bool joined = false;              // written by the I/O thread under m_lock
        std::atomic<bool> dropped{false}; // set under m_lock, acted on by the I/O thread
        std::chrono::steady_clock::time_point joinDeadline;
        // Under m_lock.
        std::deque<FramePtr> queue;
        std::size_t queuedBytes = 0;
        std::size_t sentOfFront = 0;
        // The I/O thread's.
        std::vector<std::uint8_t> incoming;
    };

    bool StartThread();
    void Run();
    // The poll time-out: until the earliest join deadline, or none.
    int PollTimeoutMs();
    void Accept();
    // Reads what the peer has; false when it is to be dropped.
    bool ReadFrom(SPeer& peer);
    // Handles the whole frames at the start of the peer's incoming bytes;
    // false when it is to be dropped.
    bool TakeFrames(SPeer& peer);
    bool AcceptsFrame(const SPeer& peer, std::uint32_t length) const;
    bool HandleFrame(SPeer& peer, std::span<const std::uint8_t> payload);
    bool HandleJoin(SPeer& peer, std::span<const std::uint8_t> payload);
    // Drops the peer holding the most incoming bytes while all peers together
    // hold more than the cap.
    void LimitIncoming();
    // Sends what the socket takes; false when the peer is to be dropped.
    bool WriteTo(SPeer& peer);
    // Under m_lock.
    void Push(SPeer& peer, const FramePtr& frame);
    void MarkDropped(SPeer& peer);
    void MakeRoomFor(std::size_t frameSize);
    // The I/O thread's.
    void DropLateJoiners();
    void DropMarkedPeers();

    const SSessionSettings m_settings;
    ISessionHandler* m_handler = nullptr;
    SessionAppId m_application{};
    std::string m_sessionName;
    std::uint32_t m_localId = 0;
    std::uint32_t m_nextId = HOST_PLAYER_ID + 1;

    CUniqueFd m_listener;
    std::atomic<std::uint16_t> m_boundPort{0};
    CStopEvent m_wake; // a new queue entry or the end
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;

    std::atomic<std::size_t> m_queuedBytes{0}; // the bytes of the frames alive in any queue
    std::size_t m_incomingBytes = 0;           // the I/O thread's: every peer's incoming bytes

    std::mutex m_lock;
    std::map<std::uint32_t, std::unique_ptr<SPeer>> m_peers; // under m_lock; erased by the I/O thread
    bool m_localPlayer = false;
};
