#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <atomic>
#include <memory>

// Counts the live readers, frames and packets of one recorder, so that a stop
// can be shown to leave none behind. Frames are shared, immutable records
// once delivered (the preview and the encoder may hold the same picture);
// packets belong to one thread.
class CMediaCounters
{
public:
    using Frame = std::shared_ptr<AVFrame>;

    struct PacketDeleter
    {
        CMediaCounters* counters = nullptr;
        void operator()(AVPacket* packet) const;
    };
    using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

    // Null when out of memory.
    Frame NewFrame();
    Packet NewPacket();

    void ReaderStarted() { ++m_readers; }
    void ReaderEnded() { --m_readers; }

    int Readers() const { return m_readers.load(); }
    int Frames() const { return m_frames.load(); }
    int Packets() const { return m_packets.load(); }

private:
    std::atomic<int> m_readers{0};
    std::atomic<int> m_frames{0};
    std::atomic<int> m_packets{0};
};
