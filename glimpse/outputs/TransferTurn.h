#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

// The turn of one direction of a control's file transfers: one transfer at a
// time, in the order they took their tickets (a ticket lock). A transfer
// takes its ticket when it is started and waits for it on its own thread.
class CTransferTurn
{
public:
    std::uint64_t TakeTicket();
    // Waits until ticket is served (true: the caller holds the turn and must
    // Leave) or cancelled is set after a WakeAll (false: the ticket is given
    // up and never served).
    bool Wait(std::uint64_t ticket, const std::atomic<bool>& cancelled);
    // Gives the turn to the next ticket.
    void Leave();
    // Lets waiters look at their cancel flags.
    void WakeAll();

private:
    // Under m_lock.
    void Advance();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
    std::set<std::uint64_t> m_abandoned;
};
