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
    std::size_t maxQueuedBytes = MAX_QUEUED_BYTES;
    std::chrono::milliseconds connectTimeout{5000};
    // Makes the service-provider check fail, for tests of that path.
    bool failProviderCheck = false;
};

// One end of a session in a star: a host that peers join over TCP, or a peer
// joined to a host. Messages are delivered whole, in order and without loss
// while a connection lasts; SendToAll queues a copy for every other player
// (a joined peer's only other player is the host) and returns at once, and
// the I/O thread sends the queues. A player whose queue would pass the cap,
// that sends a frame above the limit or whose connection breaks is dropped
// (OnDestroyPlayer). The join checks only the application id: the session
// has no authentication.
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
    struct SPeer
    {
        CUniqueFd socket;
        std::uint32_t id = 0;
        bool joined = false;              // written by the I/O thread under m_lock
        std::atomic<bool> dropped{false}; // set by any thread, acted on by the I/O thread
        // Under m_lock.
        std::deque<std::vector<std::uint8_t>> queue;
        std::size_t queuedBytes = 0;
        std::size_t sentOfFront = 0;
        // The I/O thread's.
        std::vector<std::uint8_t> incoming;
    };

    bool StartThread();
    void Run();
    void Accept();
    // Reads what the peer has; false when it is to be dropped.
    bool ReadFrom(SPeer& peer);
    bool HandleFrame(SPeer& peer, std::span<const std::uint8_t> payload);
    bool HandleJoin(SPeer& peer, std::span<const std::uint8_t> payload);
    // Sends what the socket takes; false when the peer is to be dropped.
    bool WriteTo(SPeer& peer);
    // Under m_lock.
    void Enqueue(SPeer& peer, std::span<const std::uint8_t> message);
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

    std::mutex m_lock;
    std::map<std::uint32_t, std::unique_ptr<SPeer>> m_peers; // under m_lock; erased by the I/O thread
    bool m_localPlayer = false;
};
