#pragma once

#include "glimpse/core/Render.h"
#include "glimpse/outputs/session/SessionPeer.h"

#include <atomic>
#include <cstdint>

// The render that hosts a session on its port and sends every record to
// every joined viewer (kind 8); a viewer's hello asks the source for a key
// frame. The player count includes the host itself, so records go out only
// while it is above 1. There is no password and no remote input.
class CDPlayRender : public CRender, private ISessionHandler
{
public:
    explicit CDPlayRender(std::int32_t port, SSessionSettings settings = {});
    ~CDPlayRender() override;

    int Init() override;
    int Receive(CStreamBuffer* holder) override;
    void Close() override;

    std::uint16_t ListeningPort() const { return m_session.ListeningPort(); }
    std::int32_t PlayerCount() const { return m_playerCount.load(); }

private:
    // The session's I/O thread.
    void OnCreatePlayer(std::uint32_t playerId) override;
    void OnDestroyPlayer(std::uint32_t playerId) override;
    void OnReceive(std::uint32_t fromPlayer, std::span<const std::uint8_t> message) override;

    const std::int32_t m_port;
    CSessionPeer m_session;
    std::atomic<std::int32_t> m_playerCount{0};
};
