#include "trimmer/ui/RemoteCommandQueue.h"

#include <algorithm>

namespace trimmer {

CRemoteCommandQueue::CRemoteCommandQueue(UINT closeCommand, UINT askingCloseCommand)
    : m_close(closeCommand), m_askingClose(askingCloseCommand)
{
}

bool CRemoteCommandQueue::Add(UINT command)
{
    if (IsClose(command)) {
        // After the closes already waiting, before everything else.
        if (m_waiting.size() >= MAX_WAITING) {
            ++m_dropped;
            if (IsClose(m_waiting.back()))
                return false; // the queue holds nothing but closes
            m_waiting.pop_back();
        }
        const auto place =
            std::find_if(m_waiting.begin(), m_waiting.end(), [this](UINT waiting) { return !IsClose(waiting); });
        m_waiting.insert(place, command);
        return true;
    }
    if (m_waiting.size() >= MAX_WAITING) {
        ++m_dropped;
        return false;
    }
    m_waiting.push_back(command);
    return true;
}

std::optional<UINT> CRemoteCommandQueue::Take()
{
    if (m_waiting.empty())
        return std::nullopt;
    const UINT command = m_waiting.front();
    m_waiting.pop_front();
    return command;
}

std::uint64_t CRemoteCommandQueue::TakeDroppedCount()
{
    const std::uint64_t dropped = m_dropped;
    m_dropped = 0;
    return dropped;
}

} // namespace trimmer
