#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <cstdint>
#include <deque>

// The microphone level: the peak absolute sample of the last 200 ms on a
// 16-bit scale, shown as peak x 35000 / 32768 (35000 = full scale). Fed by the
// microphone's reader thread; Level may be read from any thread.
class CLevelMeter
{
public:
    static constexpr int FULL_SCALE = 35000;
    static constexpr int WINDOW_MS = 200;

    // Adds one decoded audio frame (any of FFmpeg's integer or float sample
    // formats, packed or planar).
    void Add(const AVFrame& frame);
    void Reset();

    int Level() const { return m_level.load(std::memory_order_relaxed); }

    // The peak of one frame on the 16-bit scale (0..32768).
    static int FramePeak(const AVFrame& frame);

private:
    struct Block
    {
        std::int64_t samples;
        int peak;
    };

    std::deque<Block> m_blocks; // the reader thread's own
    std::int64_t m_samples = 0;
    std::atomic<int> m_level{0};
};
