#pragma once

#include "glimpse/core/Render.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// A render for tests that copies every record it receives (as it reads at
// that moment) and keeps no holder. Its feedback wish and its answer to
// IsActive can be set, for election tests. Safe to read from any thread.
class CollectRender : public CRender
{
public:
    using Bytes = std::vector<std::uint8_t>;

    int Init() override;
    void Close() override;
    int Receive(CStreamBuffer* holder) override;
    int IsActive() override;

    void SetWantsFeedback(bool wants) { m_wantsFeedback.store(wants); }
    void SetRunning(std::int32_t running) { m_running.store(running); }
    // Overrides IsActive's answer; nullopt returns to the base (running).
    void SetActive(std::optional<bool> active);

    std::vector<Bytes> Records() const;
    std::size_t Count() const;
    // Waits (real time) until at least count records arrived.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<Bytes> m_records;
    std::optional<bool> m_active;
};
