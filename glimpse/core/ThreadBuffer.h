#pragma once

#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/QueueFilter.h"

#include <atomic>
#include <cstdint>

// A filter that passes its records on unchanged from a worker thread of its
// own, so slow renders behind it never hold up the producer. Close delivers
// the records still queued to the renders behind it when the filter was
// created with reserved 1, and drops them otherwise.
class CThreadBuffer : public CQueueFilter
{
public:
    explicit CThreadBuffer(std::int32_t reserved, IClock& clock = CMonotonicClock::Instance());
    ~CThreadBuffer() override;

    // Passed on to the upstream source.
    void RequestKeyFrame() override;

    std::int32_t Reserved() const { return m_reserved; }

protected:
    void RunWorker() override;
    void OnWorkerStarting() override;
    void OnWorkerStopping() override;
    void DisposeQueued(std::vector<CStreamBufferRef> holders) override;

private:
    static constexpr std::int32_t FLUSH_ON_CLOSE = 1;

    std::atomic<bool> m_run{false};
    const std::int32_t m_reserved;
};
