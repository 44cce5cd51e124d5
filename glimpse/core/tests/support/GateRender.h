#pragma once

#include "glimpse/core/Render.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

// A render for tests that holds the thread delivering to it: its first
// Receive takes the record's block, reports that it has entered, and blocks
// until Open; then it copies the bytes of the block it took. Later records
// pass straight through. So a filter's worker can be stopped inside a
// delivery while the test changes the graph around it.
class GateRender : public CRender
{
public:
    using Bytes = std::vector<std::uint8_t>;

    int Init() override;
    void Close() override;
    int Receive(CStreamBuffer* holder) override;

    // Ready once a delivery is held at the gate.
    std::shared_future<void> Entered() const { return m_enteredFuture; }
    bool WaitEntered(std::chrono::milliseconds limit) const;
    // Lets the held delivery and every later one through. Call once.
    void Open();
    // The records that went through, as they read when they arrived.
    std::vector<Bytes> Seen() const;

private:
    std::atomic<bool> m_open{false};
    std::promise<void> m_entered;
    std::shared_future<void> m_enteredFuture = m_entered.get_future().share();
    std::promise<void> m_release;
    std::shared_future<void> m_opened = m_release.get_future().share();
    std::atomic<bool> m_held{false};
    mutable std::mutex m_lock;
    std::vector<Bytes> m_seen;
};
