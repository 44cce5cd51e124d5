#pragma once

#include "media/FfmpegPointers.h"
#include "media/devices/CaptureDevice.h"
#include "tapedeck/capture/MediaCounters.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// One capture input (a camera or a microphone) with its own reader thread:
// opened through libavdevice, decoded, and every frame handed on with the
// steady-clock time it arrived. The thread never touches a window.
//
// A read failure that persists (end of input, the device gone, 2 s of
// failing reads) ends the thread and is reported once through OnEnded. Stop
// is bounded: a read that blocks is interrupted through libavformat's
// interrupt callback.
class CInputReader
{
public:
    enum class EKind
    {
        Video,
        Audio
    };

    using TimePoint = std::chrono::steady_clock::time_point;
    using FrameHandler = std::function<void(const CMediaCounters::Frame& frame, TimePoint arrival)>;
    using EndHandler = std::function<void(const std::string& text)>;

    static constexpr int FAILING_READS_LIMIT_MS = 2000;

    CInputReader(EKind kind, CMediaCounters& counters) : m_kind(kind), m_counters(counters) {}
    ~CInputReader();
    CInputReader(const CInputReader&) = delete;
    CInputReader& operator=(const CInputReader&) = delete;

    // Opens the device (on the calling thread, so the caller learns at once
    // whether it works). An empty result means success; otherwise the text
    // says why, and nothing is left open.
    std::string Open(const CaptureDevice& device);
    // Starts the reader thread.
    void Start(FrameHandler onFrame, EndHandler onEnded);
    // Ends the thread and closes the input.
    void Stop();

    bool IsRunning() const { return m_running.load(); }
    AVCodecContext* Decoder() const { return m_decoder.get(); }
    const CaptureDevice& Device() const { return m_device; }

private:
    static int OnInterrupt(void* self);
    void Run();
    // Decodes one packet and hands its frames on; false on a decoder error.
    bool Decode(const AVPacket* packet);
    void Close();

    EKind m_kind;
    CMediaCounters& m_counters;
    CaptureDevice m_device;
    AVFormatContext* m_format = nullptr; // owned; closed in Close
    CodecContextPtr m_decoder;
    int m_streamIndex = -1;
    FrameHandler m_onFrame;
    EndHandler m_onEnded;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
};
