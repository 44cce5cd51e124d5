#pragma once

#include "glimpse/core/Render.h"
#include "glimpse/outputs/StopEvent.h"

#include "framework/system/UniqueFd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

struct SUDPRenderSettings
{
    // Every interface, because viewers on other machines say hello to the
    // port; tests bind the loopback address.
    std::string bindAddress = "0.0.0.0";
    // Hellos are not authenticated: the list of unicast viewers is bounded,
    // and a new viewer that finds it full replaces the one heard from
    // longest ago.
    std::size_t maxViewers = 64;
};

// The render that sends the stream as datagrams, one record each (kind 5
// multicast, kind 4 unicast). Multicast sends to one group with loop-back
// off, so the sending machine does not receive its own stream. Unicast
// listens on its port for the viewers' 6-byte hello and goodbye and sends
// every record to each viewer that said hello (at most maxViewers, the most
// recent hellos); a hello also asks the source for a key frame.
//
// Threads: the listen thread (unicast) and the delivering thread share the
// viewer list under the render's lock; the listen thread calls the source's
// RequestKeyFrame holding it.
class CUDPRender : public CRender
{
public:
    // The most bytes one IPv4 datagram carries.
    static constexpr std::size_t MAX_DATAGRAM = 65507;

    CUDPRender(bool multicast, std::string group, std::int32_t port, std::int32_t ttl,
               SUDPRenderSettings settings = {});
    ~CUDPRender() override;

    int Init() override;
    int Receive(CStreamBuffer* holder) override;
    void Close() override;

    // The unicast port listened on (the chosen one when made with 0).
    std::uint16_t ListeningPort() const { return m_boundPort.load(); }
    std::vector<sockaddr_in> Viewers();

private:
    int Fail(const char* text);
    bool OpenMulticast();
    bool OpenUnicast();
    void Listen();
    void OnViewerDatagram(const std::uint8_t* bytes, std::size_t size, const sockaddr_in& sender);
    // Under the render's lock.
    bool RemoveViewer(const sockaddr_in& viewer);

    const bool m_multicast;
    const std::string m_group;
    const std::int32_t m_port;
    const std::int32_t m_ttl;
    const SUDPRenderSettings m_settings;

    CUniqueFd m_socket;
    sockaddr_in m_destination{};
    CStopEvent m_stop;
    std::thread m_listenThread;
    std::atomic<std::uint16_t> m_boundPort{0};
    std::vector<sockaddr_in> m_viewers; // under m_renderLock
    bool m_oversizeLogged = false;      // under m_renderLock
};
