#pragma once

#include "glimpse/core/Source.h"
#include "glimpse/outputs/TimeRebaser.h"
#include "glimpse/outputs/session/SessionPeer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The source that joins a CDPlayRender's session: Init connects (waiting
// for the host's answer), Start says hello, which brings a key frame, and
// every message that passes the record checks is delivered on the session's
// thread with its time rebased. Stop only clears the started flag: records go
// on arriving until Close.
class CDPlaySource : public CSource, private ISessionHandler
{
public:
    CDPlaySource(std::string host, std::int32_t port, SSessionSettings settings = {});
    ~CDPlaySource() override;

    int Init() override;
    int Start() override;
    void Stop() override;
    void Close() override;
    // Says hello again while started.
    void RequestKeyFrame() override;

    std::uint64_t DroppedRecords() const { return m_droppedRecords.load(); }

private:
    int Fail(const char* text);
    void SendHello();
    // The session's I/O thread.
    void OnCreatePlayer(std::uint32_t) override {}
    void OnDestroyPlayer(std::uint32_t) override {}
    void OnReceive(std::uint32_t fromPlayer, std::span<const std::uint8_t> message) override;

    const std::string m_host;
    const std::int32_t m_port;
    std::mutex m_controlLock; // Init, Start, Stop, Close
    CSessionPeer m_session;
    CTimeRebaser m_rebaser; // the session thread's; kept across Close and Init
    std::atomic<std::uint64_t> m_droppedRecords{0};
};
