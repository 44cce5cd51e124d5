#include "glimpse/core/QueueFilter.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/vncLog.h"

#include <system_error>
#include <utility>

namespace {

constexpr int LOG_WARNING_LEVEL = 2;
constexpr const char* START_FAILED = "启动失败";

} // namespace

CQueueFilter::CQueueFilter(IClock& clock) : m_clock(clock)
{
    m_kind = RENDER_KIND_FILTER;
}

CQueueFilter::~CQueueFilter()
{
    // Derived filters stop their worker in their own destructor, before
    // their members go; this only catches a filter that never started.
    Stop();
}

int CQueueFilter::Init()
{
    if (!CanStart()) {
        CRender::SetLastError(START_FAILED);
        return 0;
    }
    m_dataEvent.Reset();
    {
        CAutoLock lock(&m_queueLock);
        m_accepting = true;
    }
    const int started = Start();
    m_running.store(started);
    if (!started) {
        CAutoLock lock(&m_queueLock);
        m_accepting = false;
        CRender::SetLastError(START_FAILED);
        return 0;
    }
    SetStateBits(SOURCE_STATE_INITIALISED);
    return started;
}

void CQueueFilter::Close()
{
    Stop();
    std::vector<CStreamBufferRef> holders;
    {
        CAutoLock lock(&m_queueLock);
        m_accepting = false;
        holders = m_queue.TakeAll();
    }
    DisposeQueued(std::move(holders));
    m_running.store(0);
    ClearStateBits(SOURCE_STATE_INITIALISED);
}

int CQueueFilter::Start()
{
    Stop();
    m_stopEvent.Reset();
    OnWorkerStarting();
    try {
        m_worker = std::thread([this] { RunWorker(); });
    } catch (const std::system_error&) {
        return 0;
    }
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void CQueueFilter::Stop()
{
    if (!m_worker.joinable())
        return;
    OnWorkerStopping();
    m_stopEvent.Set();
    m_worker.join();
    ClearStateBits(SOURCE_STATE_STARTED);
}

int CQueueFilter::Receive(CStreamBuffer* holder)
{
    if (!holder)
        return 0;
    CRecordQueue::PushResult result = CRecordQueue::PushResult::Dropped;
    {
        CAutoLock lock(&m_queueLock);
        if (!m_accepting)
            return 0;
        result = m_queue.Push(holder);
        if (result == CRecordQueue::PushResult::Dropped && !m_dropLogged) {
            m_dropLogged = true;
            g_vncLog.Print(LOG_WARNING_LEVEL, "filter queue full (%zu bytes): dropping records\n",
                           m_queue.LimitBytes());
        }
    }
    if (result == CRecordQueue::PushResult::Dropped)
        return 0;
    m_dataEvent.Set();
    // Records were lost: ask for a complete picture. The upstream source is
    // the caller, whose list lock this thread already holds.
    if (result == CRecordQueue::PushResult::QueuedAfterDrops) {
        if (CSource* upstream = CRender::GetSource())
            upstream->RequestKeyFrame();
    }
    return 0;
}

void CQueueFilter::SetOwner(IGlimpseOwner* owner)
{
    CRender::SetOwner(owner);
    CSource::SetOwner(owner);
}

void CQueueFilter::SetQueueLimitBytes(std::size_t limitBytes)
{
    CAutoLock lock(&m_queueLock);
    m_queue.SetLimitBytes(limitBytes);
}

std::size_t CQueueFilter::QueuedCount()
{
    CAutoLock lock(&m_queueLock);
    return m_queue.Count();
}

std::uint64_t CQueueFilter::DroppedCount()
{
    CAutoLock lock(&m_queueLock);
    return m_queue.DroppedCount();
}

void CQueueFilter::DisposeQueued(std::vector<CStreamBufferRef> holders)
{
    holders.clear();
}
