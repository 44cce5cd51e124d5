#pragma once

#include "glimpse/core/Source.h"
#include "glimpse/outputs/StopEvent.h"
#include "glimpse/outputs/TimeRebaser.h"

#include "framework/system/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

struct SUDPSourceSettings
{
    // How long Init waits for the first datagram.
    std::chrono::milliseconds firstDatagramTimeout{5000};
    // Asked of the socket (the system caps it), so that the receive thread's
    // pauses do not overflow it.
    int receiveBufferBytes = 4 << 20;
};

// The source that receives a UDP render's datagrams. Multicast joins the
// group on the interface of localip and, when ip is given, takes datagrams
// from that sender only; unicast connects to the render and says hello.
// Init waits for a first datagram, which proves that the stream flows and is
// not delivered. The receive thread checks every datagram (at least 28 bytes,
// marker 1, length field equal to its size), takes packs apart, checks each
// record with CRecordView and delivers it with its time rebased. Datagrams
// and records that fail are dropped and counted.
//
// Stop says goodbye (unicast) and leaves the stop event set, so a later Start
// ends at once; receiving again takes Close and Init.
class CUDPSource : public CSource
{
public:
    static constexpr std::size_t RECEIVE_BUFFER_SIZE = 0x30000;

    CUDPSource(bool multicast, std::string ip, std::string group, std::int32_t port, std::string localIp,
               SUDPSourceSettings settings = {});
    ~CUDPSource() override;

    int Init() override;
    int Start() override;
    void Stop() override;
    void Close() override;
    // Unicast, while started: says hello again, and the render answers with
    // a key frame. Multicast viewers wait for the next periodic key frame.
    void RequestKeyFrame() override;

    std::uint64_t DroppedDatagrams() const { return m_droppedDatagrams.load(); }
    std::uint64_t DroppedRecords() const { return m_droppedRecords.load(); }

private:
    int Fail(const char* text);
    bool OpenMulticast();
    bool OpenUnicast();
    bool WaitForFirstDatagram();
    // The size of the next datagram taken from the socket that passes the
    // sender filter; -1 when there is none to take now.
    std::ptrdiff_t ReceiveDatagram();
    void Run();
    void OnDatagram(std::span<const std::uint8_t> datagram);
    void DeliverRecord(std::span<const std::uint8_t> record);
    void SendViewerDatagram(std::uint16_t type);
    void CloseSocket();

    const bool m_multicast;
    const std::string m_ip;
    const std::string m_group;
    const std::int32_t m_port;
    const std::string m_localIp;
    const SUDPSourceSettings m_settings;

    std::mutex m_controlLock; // Init, Start, Stop, Close
    std::mutex m_socketLock;  // the socket between the host's sends and Close
    CUniqueFd m_socket;
    ip_mreq m_membership{};
    bool m_joined = false;
    in_addr_t m_senderFilter = 0; // network order; 0 takes every sender
    std::vector<std::uint8_t> m_buffer;
    CStopEvent m_stop;
    std::thread m_thread;

    CTimeRebaser m_rebaser; // the receive thread's; kept across Close and Init
    std::atomic<std::uint64_t> m_droppedDatagrams{0};
    std::atomic<std::uint64_t> m_droppedRecords{0};
};
