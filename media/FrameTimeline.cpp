#include "media/FrameTimeline.h"

std::int64_t CFrameTimeline::PtsAt(std::int64_t recordedMs) const
{
    if (recordedMs < 0)
        recordedMs = 0;
    return (recordedMs * m_framesPerSecond + 500) / 1000;
}

CFrameTimeline::Decision CFrameTimeline::Next(std::int64_t recordedMs)
{
    Decision decision;
    const bool first = m_lastEncodedPts == std::numeric_limits<std::int64_t>::min();
    // The recording opens with its first picture. A track that started a
    // frame or more late would need an empty edit, and MP4 muxing rounds that
    // edit to the movie's milliseconds and takes the difference off the last
    // picture (10 ticks of 1/15360 s left of 1/15 s).
    decision.pts = first ? 0 : PtsAt(recordedMs);
    if (decision.pts <= m_lastEncodedPts)
        return decision;
    decision.encode = true;
    decision.keyFrame = first || decision.pts / m_framesPerSecond != m_lastEncodedPts / m_framesPerSecond;
    m_lastEncodedPts = decision.pts;
    return decision;
}
