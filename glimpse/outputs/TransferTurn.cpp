#include "glimpse/outputs/TransferTurn.h"

std::uint64_t CTransferTurn::TakeTicket()
{
    std::lock_guard lock(m_lock);
    return m_next++;
}

bool CTransferTurn::Wait(std::uint64_t ticket, const std::atomic<bool>& cancelled)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_serving == ticket || cancelled.load(); });
    if (m_serving == ticket && !cancelled.load())
        return true;
    if (m_serving == ticket)
        Advance();
    else
        m_abandoned.insert(ticket);
    return false;
}

void CTransferTurn::Leave()
{
    std::lock_guard lock(m_lock);
    Advance();
}

void CTransferTurn::WakeAll()
{
    std::lock_guard lock(m_lock);
    m_changed.notify_all();
}

void CTransferTurn::Advance()
{
    ++m_serving;
    while (m_abandoned.erase(m_serving) > 0)
        ++m_serving;
    m_changed.notify_all();
}
