#include "glimpse/outputs/GrantLimiter.h"

void CGrantLimiter::RecordFailure()
{
    std::lock_guard lock(m_lock);
    const std::uint32_t now = m_clock.NowMs();
    m_failures.push_back(now);
    while (!m_failures.empty() && ElapsedMs(now, m_failures.front()) >= WINDOW_MS)
        m_failures.pop_front();
    if (m_failures.size() >= FAILURES) {
        m_locked = true;
        m_lockedAtMs = now;
        m_failures.clear();
    }
}

bool CGrantLimiter::GrantsAllowed()
{
    std::lock_guard lock(m_lock);
    if (m_locked && ElapsedMs(m_clock.NowMs(), m_lockedAtMs) >= LOCK_MS)
        m_locked = false;
    return !m_locked;
}
