#pragma once

#include "glimpse/core/RecordBlock.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

// The bytes waiting to go to one viewer: whole records, shared with every
// other viewer and render rather than copied, within a byte budget. Any
// thread appends; one thread at a time sends, and never waits for the peer.
class CViewerSendQueue
{
public:
    enum class ESendResult
    {
        Drained, // everything queued has left
        Blocked, // the socket takes no more now; the rest waits
        Failed,  // the connection is broken
    };

    explicit CViewerSendQueue(std::size_t limitBytes);

    // Appends record; false, queueing nothing, when the bytes not yet sent
    // would pass the budget.
    bool Push(std::shared_ptr<const CRecordBlock> record);
    // Sends what the socket takes without waiting (MSG_DONTWAIT).
    ESendResult SendTo(int socket);
    bool Empty() const;
    std::size_t PendingBytes() const;

private:
    const std::size_t m_limitBytes;
    mutable std::mutex m_lock; // the fields below
    std::deque<std::shared_ptr<const CRecordBlock>> m_records;
    std::size_t m_sentOfFront = 0;
    std::size_t m_pendingBytes = 0;
};
