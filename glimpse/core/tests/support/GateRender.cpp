#include "glimpse/core/tests/support/GateRender.h"

#include "glimpse/core/StreamBuffer.h"

int GateRender::Init()
{
    m_running.store(1);
    return 1;
}

void GateRender::Close()
{
    m_running.store(0);
}

int GateRender::Receive(CStreamBuffer* holder)
{
    const auto block = holder->Record();
    if (!m_open.load() && !m_held.exchange(true)) {
        m_entered.set_value();
        m_opened.wait();
    }
    std::lock_guard lock(m_lock);
    m_seen.emplace_back(block->Bytes().begin(), block->Bytes().end());
    return 0;
}

bool GateRender::WaitEntered(std::chrono::milliseconds limit) const
{
    return m_enteredFuture.wait_for(limit) == std::future_status::ready;
}

void GateRender::Open()
{
    m_open.store(true);
    m_release.set_value();
}

std::vector<GateRender::Bytes> GateRender::Seen() const
{
    std::lock_guard lock(m_lock);
    return m_seen;
}
