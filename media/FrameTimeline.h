#pragma once

#include <cstdint>
#include <limits>

// Turns recording time into frame times at a fixed frame rate and decides
// which captured frames are encoded: a frame is encoded only when its time
// advanced past the last encoded one (a burst after a stall or two captures
// in one frame interval give one frame), and the first frame of every whole
// second is a key frame, so that cuts on whole seconds land on key frames
// even when frames were dropped. The first frame of a recording is at 0,
// however late after the start it arrived.
class CFrameTimeline
{
public:
    struct Decision
    {
        bool encode = false;
        bool keyFrame = false;
        std::int64_t pts = 0;
    };

    explicit CFrameTimeline(int framesPerSecond) : m_framesPerSecond(framesPerSecond) {}

    void Reset() { m_lastEncodedPts = std::numeric_limits<std::int64_t>::min(); }

    // pts = round(recordedMs x frame rate / 1000).
    std::int64_t PtsAt(std::int64_t recordedMs) const;
    Decision Next(std::int64_t recordedMs);

    std::int64_t LastEncodedPts() const { return m_lastEncodedPts; }

private:
    int m_framesPerSecond;
    std::int64_t m_lastEncodedPts = std::numeric_limits<std::int64_t>::min();
};
