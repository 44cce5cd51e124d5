#include "glimpse/core/Event.h"

#include <algorithm>
#include <chrono>

CEvent::CEvent(ResetMode reset, bool signalled) : m_manualReset(reset == ResetMode::Manual), m_signalled(signalled) {}

void CEvent::Set()
{
    std::lock_guard lock(m_lock);
    m_signalled = true;
    for (Waiter* waiter : m_waiters) {
        std::lock_guard waiterLock(waiter->lock);
        waiter->woken = true;
        waiter->wake.notify_one();
    }
}

void CEvent::Reset()
{
    std::lock_guard lock(m_lock);
    m_signalled = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard lock(m_lock);
    return m_signalled;
}

bool CEvent::TryConsume()
{
    std::lock_guard lock(m_lock);
    if (!m_signalled)
        return false;
    if (!m_manualReset)
        m_signalled = false;
    return true;
}

void CEvent::AddWaiter(Waiter* waiter)
{
    std::lock_guard lock(m_lock);
    m_waiters.push_back(waiter);
}

void CEvent::RemoveWaiter(Waiter* waiter)
{
    std::lock_guard lock(m_lock);
    m_waiters.erase(std::remove(m_waiters.begin(), m_waiters.end(), waiter), m_waiters.end());
}

bool CEvent::Wait(std::uint32_t timeoutMs)
{
    CEvent* self = this;
    return WaitAny(std::span<CEvent* const>(&self, 1), timeoutMs) == 0;
}

int CEvent::WaitAny(std::span<CEvent* const> events, std::uint32_t timeoutMs)
{
    if (events.empty() || std::find(events.begin(), events.end(), nullptr) != events.end())
        return WAIT_FAILED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Registered before the first look, so a Set between the look and the
    // sleep still wakes this thread.
    Waiter waiter;
    for (CEvent* event : events)
        event->AddWaiter(&waiter);
    auto firstSignalled = [&]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->TryConsume())
                return static_cast<int>(i);
        }
        return WAIT_TIMEOUT;
    };
    int result = WAIT_TIMEOUT;
    for (;;) {
        result = firstSignalled();
        if (result != WAIT_TIMEOUT)
            break;
        std::unique_lock lock(waiter.lock);
        if (timeoutMs == INFINITE_WAIT) {
            waiter.wake.wait(lock, [&] { return waiter.woken; });
        } else if (!waiter.wake.wait_until(lock, deadline, [&] { return waiter.woken; })) {
            lock.unlock();
            result = firstSignalled();
            break;
        }
        waiter.woken = false;
    }
    for (CEvent* event : events)
        event->RemoveWaiter(&waiter);
    return result;
}
