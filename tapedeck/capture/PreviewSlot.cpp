#include "tapedeck/capture/PreviewSlot.h"

bool CPreviewSlot::Put(CMediaCounters::Frame frame)
{
    CMediaCounters::Frame replaced;
    std::lock_guard<std::mutex> guard(m_lock);
    const bool wasEmpty = !m_frame;
    if (!wasEmpty)
        ++m_dropped;
    replaced = std::exchange(m_frame, std::move(frame));
    return wasEmpty;
}

CMediaCounters::Frame CPreviewSlot::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_frame, nullptr);
}

void CPreviewSlot::Clear()
{
    CMediaCounters::Frame cleared = Take();
}

std::uint64_t CPreviewSlot::Dropped() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped;
}
