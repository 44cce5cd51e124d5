#include "glimpse/core/BandLimiter.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/vncLog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::int32_t REPACK_THRESHOLD = 1024;
constexpr int LOG_WARNING_LEVEL = 2;

std::int64_t ComputePackLength(std::int32_t byteRates, std::int32_t calculateTimeMs, std::int32_t repackLen)
{
    if (repackLen > REPACK_THRESHOLD)
        return repackLen;
    return static_cast<std::int64_t>(byteRates) * calculateTimeMs / 1000;
}

std::vector<std::uint8_t> EmptyPack(std::size_t length)
{
    return MakePackRecord(static_cast<std::uint32_t>(length), {});
}

} // namespace

CBandLimiter::CBandLimiter(std::int32_t byteRates, std::int32_t calculateTimeMs, std::int32_t repackLen,
                           bool preferDelay, IClock& clock)
    : CQueueFilter(clock), m_byteRates(byteRates), m_calculateTimeMs(calculateTimeMs), m_repackLen(repackLen),
      m_packLength(ComputePackLength(byteRates, calculateTimeMs, repackLen))
{
    m_wantsFeedback.store(!preferDelay);
}

CBandLimiter::~CBandLimiter()
{
    Stop();
}

bool CBandLimiter::CanStart()
{
    if (m_calculateTimeMs <= 0)
        return false;
    if (m_repackLen <= REPACK_THRESHOLD && m_byteRates <= 0)
        return false;
    return m_packLength > static_cast<std::int64_t>(RECORD_HEADER_SIZE) && m_packLength <= MAX_PACK_LENGTH;
}

void CBandLimiter::StartPack(Pack& pack) const
{
    pack.bytes = EmptyPack(static_cast<std::size_t>(m_packLength));
    pack.fill = 0;
}

void CBandLimiter::DeliverPack(Pack& pack)
{
    Deliver(CStreamBuffer::Create(std::move(pack.bytes)));
    StartPack(pack);
}

void CBandLimiter::DeliverAlone(const CStreamBuffer& holder)
{
    const auto block = holder.Record();
    const std::span<const std::uint8_t> record = block->Bytes();
    const std::span<const std::uint8_t> records[] = {record};
    std::vector<std::uint8_t> pack =
        MakePackRecord(static_cast<std::uint32_t>(RECORD_HEADER_SIZE + record.size()), records);
    if (m_oversizedPacks.fetch_add(1) == 0)
        g_vncLog.Print(LOG_WARNING_LEVEL, "band limiter: a %zu-byte record leaves alone (pack length %lld)\n",
                       record.size(), static_cast<long long>(m_packLength));
    if (!pack.empty())
        Deliver(CStreamBuffer::Create(std::move(pack)));
}

bool CBandLimiter::WaitForPeriodEnd(std::uint32_t periodStartMs)
{
    const std::uint32_t elapsed = ElapsedMs(m_clock.NowMs(), periodStartMs);
    const auto period = static_cast<std::uint32_t>(m_calculateTimeMs);
    if (elapsed >= period)
        return !m_stopEvent.IsSet();
    CEvent* const events[] = {&m_stopEvent};
    return m_clock.WaitAny(events, period - elapsed) == CEvent::WAIT_TIMEOUT;
}

void CBandLimiter::AskUpstreamForData()
{
    if (!IsFeedback())
        return;
    if (CSource* upstream = CRender::GetSource())
        upstream->FeedBack();
}

void CBandLimiter::RunWorker()
{
    const auto period = static_cast<std::uint32_t>(m_calculateTimeMs);
    const std::size_t room = static_cast<std::size_t>(m_packLength) - RECORD_HEADER_SIZE;
    CEvent* const events[] = {&m_dataEvent, &m_stopEvent};
    Pack pack;
    StartPack(pack);
    std::uint32_t periodStart = 0;
    for (;;) {
        if (m_stopEvent.IsSet())
            break;
        CStreamBuffer* first = nullptr;
        {
            CAutoLock lock(&m_queueLock);
            first = m_queue.Front();
            if (!first)
                m_dataEvent.Reset();
        }
        if (!first) {
            const std::uint32_t elapsed = ElapsedMs(m_clock.NowMs(), periodStart);
            const std::uint32_t wait = elapsed < period ? period - elapsed : period;
            AskUpstreamForData();
            const int woken = m_clock.WaitAny(events, wait);
            if (woken == CEvent::WAIT_TIMEOUT) {
                if (pack.fill > 0)
                    DeliverPack(pack);
                periodStart = m_clock.NowMs();
            } else if (woken != 0) {
                break; // the stop event, or a failed wait
            }
            continue;
        }
        // Only this worker takes holders out, so the first one stays put
        // (with the queue's reference) while it is looked at.
        const auto block = first->Record();
        const std::size_t length = block->Size();
        if (pack.fill + length > room) {
            if (pack.fill > 0) {
                DeliverPack(pack);
            } else {
                DeliverAlone(*first);
                CAutoLock lock(&m_queueLock);
                m_queue.RemoveFront();
            }
            if (!WaitForPeriodEnd(periodStart))
                break;
            periodStart = m_clock.NowMs();
            continue;
        }
        std::memcpy(pack.bytes.data() + RECORD_HEADER_SIZE + pack.fill, block->Data(), length);
        pack.fill += length;
        {
            CAutoLock lock(&m_queueLock);
            m_queue.RemoveFront();
        }
        if (ElapsedMs(m_clock.NowMs(), periodStart) >= period) {
            DeliverPack(pack);
            periodStart = m_clock.NowMs();
        }
    }
    if (pack.fill > 0)
        DeliverPack(pack);
}
