#include "glimpse/core/ThreadBuffer.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/StreamBuffer.h"

#include <utility>

CThreadBuffer::CThreadBuffer(std::int32_t reserved, IClock& clock) : CQueueFilter(clock), m_reserved(reserved) {}

CThreadBuffer::~CThreadBuffer()
{
    Stop();
}

void CThreadBuffer::RequestKeyFrame()
{
    if (CSource* upstream = CRender::GetSource())
        upstream->RequestKeyFrame();
}

void CThreadBuffer::OnWorkerStarting()
{
    m_run.store(true);
}

void CThreadBuffer::OnWorkerStopping()
{
    m_run.store(false);
}

void CThreadBuffer::RunWorker()
{
    CEvent* const events[] = {&m_dataEvent, &m_stopEvent};
    while (m_run.load()) {
        CStreamBufferRef holder;
        {
            CAutoLock lock(&m_queueLock);
            holder = m_queue.PopFront();
            if (!holder)
                m_dataEvent.Reset();
        }
        if (holder) {
            Deliver(std::move(holder)); // hands the filter's reference on
            continue;
        }
        // The stop event or a failed wait ends the worker.
        if (m_clock.WaitAny(events, CEvent::INFINITE_WAIT) != 0)
            return;
    }
}

void CThreadBuffer::DisposeQueued(std::vector<CStreamBufferRef> holders)
{
    if (m_reserved != FLUSH_ON_CLOSE) {
        CQueueFilter::DisposeQueued(std::move(holders));
        return;
    }
    for (CStreamBufferRef& holder : holders)
        Deliver(std::move(holder));
}
