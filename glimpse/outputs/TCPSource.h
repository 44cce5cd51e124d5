#pragma once

#include "glimpse/core/RecordFramer.h"
#include "glimpse/core/Source.h"
#include "glimpse/outputs/TimeRebaser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

struct STCPSourceSettings
{
    // How long Init waits for the connection to the render.
    std::chrono::milliseconds connectTimeout{5000};
    // How long Init waits for the whole 36-byte connect reply.
    std::chrono::milliseconds replyTimeout{5000};
    // How long one viewer message may take to leave.
    std::chrono::milliseconds sendTimeout{10000};
    std::size_t receiveBufferSize = CRecordFramer::DEFAULT_CAPACITY;
};

// The source that receives a TCP render's stream: Init connects, sends the
// connect request and checks the reply; Start runs the receive thread, which
// frames the records, checks each with CRecordView and delivers it with its
// time rebased to the first delivered record. The preview sends the local
// user's input back through SendMessage.
//
// A lost connection, or a record length that no record can have, posts
// WM_GLIMPSE_NETERROR once and ends the thread. Records that fail the
// record checks are dropped and counted.
class CTCPSource : public CSource
{
public:
    CTCPSource(std::string ip, std::int32_t port, std::string_view password, bool control, std::int32_t courseType,
               STCPSourceSettings settings = {});
    ~CTCPSource() override;

    int Init() override;
    int Start() override;
    void Stop() override;
    void Close() override;
    int Pause() override;
    int Resume() override;
    // Sends a KeyFrameRequest.
    void RequestKeyFrame() override;

    // Sends one viewer message whole. Pointer and key messages (types 1 to 3)
    // go only when control was requested; nothing goes while there is no
    // connection. Any thread.
    void SendMessage(std::span<const std::uint8_t> message);

    // Records framed so far (delivered, dropped while paused or refused).
    std::uint64_t ReceivedRecords() const { return m_receivedRecords.load(); }
    std::uint64_t RefusedRecords() const { return m_refusedRecords.load(); }

private:
    // Fails with text, closing the socket.
    int Fail(const char* text);
    bool ReadReply(std::uint8_t* reply);
    void Run();
    void DeliverRecord(std::span<const std::uint8_t> record);
    void PostNetError();
    void CloseSocket();

    const std::string m_ip;
    const std::int32_t m_port;
    std::string m_password; // empty unless control was requested; wiped at Close
    const bool m_controlRequested;
    const std::int32_t m_courseType;
    const STCPSourceSettings m_settings;

    std::mutex m_controlLock; // Init, Start, Stop, Close
    std::mutex m_sendLock;    // one message at a time on the socket
    std::mutex m_pauseLock;
    std::atomic<int> m_socket{-1};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_connectionDown{false};
    std::thread m_thread;

    // The receive thread's.
    CTimeRebaser m_rebaser; // kept across Close and Init
    std::atomic<std::uint64_t> m_receivedRecords{0};
    std::atomic<std::uint64_t> m_refusedRecords{0};
};
