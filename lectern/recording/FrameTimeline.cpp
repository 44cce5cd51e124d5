#include "lectern/recording/FrameTimeline.h"

std::int64_t CFrameTimeline::PtsAt(std::int64_t recordedMs) const
{
    if (recordedMs < 0)
        recordedMs = 0;
    return (recordedMs * m_framesPerSecond + 500) / 1000;
}

CFrameTimeline::Decision CFrameTimeline::Next(std::int64_t recordedMs)
{
    Decision decision;
    decision.pts = PtsAt(recordedMs);
    if (decision.pts <= m_lastEncodedPts)
        return decision;
    const bool first = m_lastEncodedPts == std::numeric_limits<std::int64_t>::min();
    decision.encode = true;
    decision.keyFrame = first || decision.pts / m_framesPerSecond != m_lastEncodedPts / m_framesPerSecond;
    m_lastEncodedPts = decision.pts;
    return decision;
}
