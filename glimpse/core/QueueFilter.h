#pragma once

#include "glimpse/core/Clock.h"
#include "glimpse/core/Event.h"
#include "glimpse/core/Lock.h"
#include "glimpse/core/RecordQueue.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/Source.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

// The common part of the queueing filters (thread buffer, band limiter): a
// render of the node before it (kind 9) and a source for the renders after
// it. Receive queues the record with a reference of the filter's own and
// returns at once; a worker thread of the filter passes the records on, so
// slow renders behind it never hold up the producing thread. Deleting the
// filter through either side deletes all of it.
//
// Threads: the upstream producer calls Receive (under the upstream list lock);
// the worker delivers under the filter's own list lock; the control's thread
// calls Init, Close and the render-list operations. Every wait of the worker
// also ends on the stop event, so Stop and Close return promptly.
//
// The queue holds at most LimitBytes of records (256 MiB by default). When it
// is full, records are dropped, counted and logged once; when a record fits
// again, the filter asks its upstream source for a key frame so the picture
// repairs itself.
class CQueueFilter : public CSource, public CRender
{
public:
    ~CQueueFilter() override;

    // The render side's Init and Close are the source side's.
    // Init checks the settings, starts the worker and sets running to the
    // result; a filter that cannot start sets the last error "启动失败".
    int Init() override;
    void Close() override;
    int Start() override;
    void Stop() override;
    int Receive(CStreamBuffer* holder) override;
    // The owner reaches the renders behind the filter too.
    void SetOwner(IGlimpseOwner* owner) override;

    void SetQueueLimitBytes(std::size_t limitBytes);
    std::size_t QueuedCount();
    std::uint64_t DroppedCount();

protected:
    explicit CQueueFilter(IClock& clock);

    // Whether the settings allow a start; the base allows every start.
    virtual bool CanStart() { return true; }
    // Runs on the worker thread until the stop event (or a failed wait).
    virtual void RunWorker() = 0;
    virtual void OnWorkerStarting() {}
    virtual void OnWorkerStopping() {}
    // What Close does with the records still queued, in order, each with the
    // filter's reference; the base lets them go.
    virtual void DisposeQueued(std::vector<CStreamBufferRef> holders);

    IClock& m_clock;
    CEvent m_stopEvent{CEvent::ResetMode::Manual};
    CEvent m_dataEvent{CEvent::ResetMode::Manual};
    CLock m_queueLock; // guards m_queue and m_accepting; a leaf below the list locks
    CRecordQueue m_queue;

private:
    std::thread m_worker;
    bool m_accepting = false;
    bool m_dropLogged = false;
};
