#pragma once

#include "tapedeck/capture/MediaCounters.h"

#include <cstdint>
#include <mutex>
#include <utility>

// The newest camera picture waiting for the preview: a new picture replaces
// one not yet shown (counted as dropped), so a slow window never queues
// pictures.
class CPreviewSlot
{
public:
    // Keeps frame; true when the slot was empty, so the caller asks for one
    // repaint per picture shown, not per picture captured.
    bool Put(CMediaCounters::Frame frame);
    // The waiting picture (null when none), leaving the slot empty.
    CMediaCounters::Frame Take();
    void Clear();

    std::uint64_t Dropped() const;

private:
    mutable std::mutex m_lock; // guards the fields below
    CMediaCounters::Frame m_frame;
    std::uint64_t m_dropped = 0;
};
