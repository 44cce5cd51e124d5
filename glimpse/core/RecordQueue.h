#pragma once

#include "glimpse/core/StreamBufferRef.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The queue of a filter: record holders, each with a reference that the queue
// took (a CStreamBufferRef, which the queue hands out with the holder), bounded by the bytes of the queued records. A
// record that would pass the bound is dropped and counted; the first record queued after drops is reported, so the
// filter can ask its source for a key frame that repairs the picture. Not locked itself: the filter guards it with its
// queue lock.
class CRecordQueue
{
public:
    static constexpr std::size_t DEFAULT_LIMIT_BYTES = std::size_t{256} << 20;

    enum class PushResult
    {
        Queued,
        QueuedAfterDrops, // queued, and records were dropped before it
        Dropped,
    };

    explicit CRecordQueue(std::size_t limitBytes = DEFAULT_LIMIT_BYTES) : m_limitBytes(limitBytes) {}
    CRecordQueue(const CRecordQueue&) = delete;
    CRecordQueue& operator=(const CRecordQueue&) = delete;

    // Queues holder with a reference of its own, unless the bound forbids it.
    PushResult Push(CStreamBuffer* holder);
    bool Empty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }
    std::size_t Bytes() const { return m_bytes; }
    // The first holder, still queued; null when empty.
    CStreamBuffer* Front() const;
    // Takes the first holder out with the queue's reference; empty when the
    // queue is.
    CStreamBufferRef PopFront();
    // Takes the first holder out and lets the queue's reference go.
    void RemoveFront() { PopFront(); }
    // Takes every holder out in order, with the queue's references.
    std::vector<CStreamBufferRef> TakeAll();

    std::uint64_t DroppedCount() const { return m_dropped; }
    std::size_t LimitBytes() const { return m_limitBytes; }
    void SetLimitBytes(std::size_t limitBytes) { m_limitBytes = limitBytes; }

private:
    struct Entry
    {
        CStreamBufferRef holder;
        std::size_t bytes = 0; // counted when queued; the record may be replaced later
    };

    std::deque<Entry> m_entries;
    std::size_t m_bytes = 0;
    std::size_t m_limitBytes;
    std::uint64_t m_dropped = 0;
    bool m_droppedSinceLastQueued = false;
};
