#pragma once

#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/QueueFilter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A filter that packs its records into Pack records of one fixed length and
// lets at most about one pack leave per period, which gives datagram
// transports a constant byte rate. Every pack has the full pack length: the
// records back to back from byte 28, zero fill after them.
//
// Pack length: repackLen when it is above 1024, else byteRates x
// calculateTimeMs / 1000 (in 64 bits). Init refuses (last error "启动失败") a
// period of 0 or less, a byte rate of 0 or less when it is used, and a pack
// length of 28 bytes or less or above 16 MiB.
//
// A record longer than the pack length - 28 never fits a pack: it leaves
// alone in a pack sized to hold it, after the pack under construction and at
// the next period; such packs are counted and logged once.
//
// Unless created with preferDelay, the band limiter wants to pace its source:
// once elected, it calls the upstream FeedBack each time its queue runs empty.
class CBandLimiter : public CQueueFilter
{
public:
    static constexpr std::int64_t MAX_PACK_LENGTH = std::int64_t{16} << 20;

    CBandLimiter(std::int32_t byteRates, std::int32_t calculateTimeMs, std::int32_t repackLen, bool preferDelay,
                 IClock& clock = CMonotonicClock::Instance());
    ~CBandLimiter() override;

    // The pack length the settings give (64-bit), valid or not.
    std::int64_t PackLength() const { return m_packLength; }
    std::uint64_t OversizedPackCount() const { return m_oversizedPacks.load(); }

protected:
    bool CanStart() override;
    void RunWorker() override;

private:
    // The pack under construction.
    struct Pack
    {
        std::vector<std::uint8_t> bytes;
        std::size_t fill = 0; // record bytes after the header
    };

    void StartPack(Pack& pack) const;
    void DeliverPack(Pack& pack);
    void DeliverAlone(const CStreamBuffer& holder);
    // Waits until periodStartMs + the period; false when the stop event came.
    bool WaitForPeriodEnd(std::uint32_t periodStartMs);
    void AskUpstreamForData();

    const std::int32_t m_byteRates;
    const std::int32_t m_calculateTimeMs;
    const std::int32_t m_repackLen;
    const std::int64_t m_packLength;
    std::atomic<std::uint64_t> m_oversizedPacks{0};
};
