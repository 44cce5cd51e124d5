#include "glimpse/core/tests/support/CollectRender.h"

#include "glimpse/core/StreamBuffer.h"

int CollectRender::Init()
{
    m_running.store(1);
    return 1;
}

void CollectRender::Close()
{
    m_running.store(0);
}

int CollectRender::Receive(CStreamBuffer* holder)
{
    const auto block = holder->Record();
    {
        std::lock_guard lock(m_lock);
        m_records.emplace_back(block->Bytes().begin(), block->Bytes().end());
    }
    m_arrived.notify_all();
    return 0;
}

int CollectRender::IsActive()
{
    std::lock_guard lock(m_lock);
    if (m_active)
        return *m_active ? 1 : 0;
    return CRender::IsActive();
}

void CollectRender::SetActive(std::optional<bool> active)
{
    std::lock_guard lock(m_lock);
    m_active = active;
}

std::vector<CollectRender::Bytes> CollectRender::Records() const
{
    std::lock_guard lock(m_lock);
    return m_records;
}

std::size_t CollectRender::Count() const
{
    std::lock_guard lock(m_lock);
    return m_records.size();
}

bool CollectRender::WaitForCount(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, limit, [&] { return m_records.size() >= count; });
}
