#include "glimpse/core/RecordQueue.h"

#include "glimpse/core/StreamBuffer.h"

CRecordQueue::~CRecordQueue()
{
    ReleaseAll();
}

CRecordQueue::PushResult CRecordQueue::Push(CStreamBuffer* holder)
{
    const std::size_t bytes = holder->Record()->Size();
    if (bytes > m_limitBytes || m_bytes > m_limitBytes - bytes) {
        ++m_dropped;
        m_droppedSinceLastQueued = true;
        return PushResult::Dropped;
    }
    holder->AddRef();
    m_entries.push_back({holder, bytes});
    m_bytes += bytes;
    if (!m_droppedSinceLastQueued)
        return PushResult::Queued;
    m_droppedSinceLastQueued = false;
    return PushResult::QueuedAfterDrops;
}

CStreamBuffer* CRecordQueue::Front() const
{
    return m_entries.empty() ? nullptr : m_entries.front().holder;
}

CStreamBuffer* CRecordQueue::PopFront()
{
    if (m_entries.empty())
        return nullptr;
    const Entry entry = m_entries.front();
    m_entries.pop_front();
    m_bytes -= entry.bytes;
    return entry.holder;
}

std::vector<CStreamBuffer*> CRecordQueue::TakeAll()
{
    std::vector<CStreamBuffer*> holders;
    holders.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        holders.push_back(entry.holder);
    m_entries.clear();
    m_bytes = 0;
    return holders;
}

void CRecordQueue::ReleaseAll()
{
    for (CStreamBuffer* holder : TakeAll())
        holder->Release();
}
