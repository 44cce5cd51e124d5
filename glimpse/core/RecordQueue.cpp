#include "glimpse/core/RecordQueue.h"

#include <utility>

CRecordQueue::PushResult CRecordQueue::Push(CStreamBuffer* holder)
{
    const std::size_t bytes = holder->Record()->Size();
    if (bytes > m_limitBytes || m_bytes > m_limitBytes - bytes) {
        ++m_dropped;
        m_droppedSinceLastQueued = true;
        return PushResult::Dropped;
    }
    m_entries.push_back({CStreamBufferRef::Share(holder), bytes});
    m_bytes += bytes;
    if (!m_droppedSinceLastQueued)
        return PushResult::Queued;
    m_droppedSinceLastQueued = false;
    return PushResult::QueuedAfterDrops;
}

CStreamBuffer* CRecordQueue::Front() const
{
    return m_entries.empty() ? nullptr : m_entries.front().holder.Get();
}

CStreamBufferRef CRecordQueue::PopFront()
{
    if (m_entries.empty())
        return {};
    CStreamBufferRef holder = std::move(m_entries.front().holder);
    m_bytes -= m_entries.front().bytes;
    m_entries.pop_front();
    return holder;
}

std::vector<CStreamBufferRef> CRecordQueue::TakeAll()
{
    std::vector<CStreamBufferRef> holders;
    holders.reserve(m_entries.size());
    for (Entry& entry : m_entries)
        holders.push_back(std::move(entry.holder));
    m_entries.clear();
    m_bytes = 0;
    return holders;
}
