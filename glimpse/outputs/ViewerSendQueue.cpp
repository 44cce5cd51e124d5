#include "glimpse/outputs/ViewerSendQueue.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

CViewerSendQueue::CViewerSendQueue(std::size_t limitBytes) : m_limitBytes(limitBytes) {}

bool CViewerSendQueue::Push(std::shared_ptr<const CRecordBlock> record)
{
    if (record->Size() == 0)
        return true;
    std::lock_guard lock(m_lock);
    if (record->Size() > m_limitBytes - std::min(m_pendingBytes, m_limitBytes))
        return false;
    m_pendingBytes += record->Size();
    m_records.push_back(std::move(record));
    return true;
}

CViewerSendQueue::ESendResult CViewerSendQueue::SendTo(int socket)
{
    while (true) {
        std::shared_ptr<const CRecordBlock> front;
        std::size_t offset = 0;
        {
            std::lock_guard lock(m_lock);
            if (m_records.empty())
                return ESendResult::Drained;
            front = m_records.front();
            offset = m_sentOfFront;
        }
        // Only the sending thread removes records, so the front stays put
        // while the lock is not held.
        const ssize_t sent =
            ::send(socket, front->Data() + offset, front->Size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return ESendResult::Blocked;
        if (sent <= 0)
            return ESendResult::Failed;
        std::lock_guard lock(m_lock);
        m_pendingBytes -= static_cast<std::size_t>(sent);
        m_sentOfFront += static_cast<std::size_t>(sent);
        if (m_sentOfFront == front->Size()) {
            m_records.pop_front();
            m_sentOfFront = 0;
        }
    }
}

bool CViewerSendQueue::Empty() const
{
    std::lock_guard lock(m_lock);
    return m_records.empty();
}

std::size_t CViewerSendQueue::PendingBytes() const
{
    std::lock_guard lock(m_lock);
    return m_pendingBytes;
}
