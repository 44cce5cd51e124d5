#include "glimpse/core/BandLimiter.h"
#include "glimpse/core/ThreadBuffer.h"

#include "glimpse/core/PackWalker.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"

#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeClock.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/GateRender.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr auto LIMIT = 5s;

// A custom-event record of exactly length bytes whose time carries a number.
Bytes RecordOfLength(std::size_t length, std::uint32_t number)
{
    return MakeCustomEventRecord({640, 480, number}, 0, std::string(length - CUSTOM_EVENT_OVERHEAD, 'x'));
}

std::uint32_t NumberOf(const Bytes& record)
{
    return ReadRecordHeader(record.data()).timeMs;
}

// The inner records of a pack, checking that everything after them is zero.
std::vector<Bytes> Unpack(const Bytes& pack)
{
    std::vector<Bytes> records;
    CPackWalker walker(pack);
    std::size_t end = RECORD_HEADER_SIZE;
    while (const auto inner = walker.Next()) {
        records.emplace_back(inner->begin(), inner->end());
        end += inner->size();
    }
    for (std::size_t i = end; i < pack.size(); ++i) {
        EXPECT_EQ(pack[i], 0) << "zero fill at " << i;
        if (pack[i] != 0)
            break;
    }
    return records;
}

// A thread buffer that lets the test see that Stop has begun.
class WatchedThreadBuffer : public CThreadBuffer
{
public:
    using CThreadBuffer::CThreadBuffer;
    bool StopRequested() const { return m_stopEvent.IsSet(); }
};

using FilterTest = RecordLeakCheck;

TEST_F(FilterTest, PackLengthFollowsTheSettings)
{
    struct Case
    {
        std::int32_t byteRates;
        std::int32_t calculateTimeMs;
        std::int32_t repackLen;
        std::int64_t packLength;
        bool starts;
    } cases[] = {
        {100000, 100, 0, 10000, true},
        {100000, 100, 1500, 1500, true},
        {100000, 100, 1024, 10000, true},
        {0, 100, 1500, 1500, true},               // the byte rate is unused
        {2000000000, 2000, 0, 4000000000, false}, // computed in 64 bits, then above 16 MiB
        {16 << 20, 1000, 0, 16 << 20, true},      // 16 MiB exactly
        {280, 100, 0, 28, false},                 // no room for a record
        {290, 100, 0, 29, true},
        {100000, 0, 0, 0, false}, // no period
        {100000, -10, 1500, 1500, false},
        {0, 100, 0, 0, false}, // no byte rate
        {-5, 100, 1024, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byteRates << " B/s, " << c.calculateTimeMs << " ms, RepackLen "
                                        << c.repackLen);
        FakeOwner owner;
        ScriptSource source;
        source.SetOwner(&owner);
        FakeClock clock;
        CBandLimiter limiter(c.byteRates, c.calculateTimeMs, c.repackLen, false, clock);
        source.AddRender(&limiter);
        EXPECT_EQ(limiter.PackLength(), c.packLength);
        EXPECT_EQ(limiter.Init() != 0, c.starts);
        EXPECT_EQ(limiter.Running() != 0, c.starts);
        EXPECT_EQ(owner.LastError(), c.starts ? "" : "启动失败");
        limiter.Close();
    }
}

// Upstream source -> band limiter (1000-byte packs every 100 ms on fake time)
// -> collecting render.
class BandLimiterGraph
{
public:
    static constexpr std::uint32_t PERIOD_MS = 100;

    explicit BandLimiterGraph(bool preferDelay = false) : limiter(10000, PERIOD_MS, 0, preferDelay, clock)
    {
        source.SetOwner(&owner);
        source.AddRender(&limiter);
        limiter.AddRender(&collect);
        collect.Init();
        EXPECT_EQ(limiter.Init(), 1);
    }
    ~BandLimiterGraph() { limiter.Close(); }

    // Lets the worker run until it waits, then starts a fresh period.
    void StartPeriod()
    {
        Settle();
        clock.Advance(PERIOD_MS);
        Settle();
    }
    void Settle() { ASSERT_TRUE(clock.WaitForSleepers(1, LIMIT)); }
    void Send(const Bytes& record)
    {
        source.DeliverRecord(record);
        Settle();
    }
    void NextPeriod()
    {
        clock.Advance(PERIOD_MS);
        Settle();
    }

    FakeOwner owner;
    FakeClock clock;
    ScriptSource source;
    CollectRender collect;
    CBandLimiter limiter;
};

TEST_F(FilterTest, BandLimiterSendsOneZeroFilledPackPerPeriod)
{
    BandLimiterGraph graph;
    graph.StartPeriod();
    for (std::uint32_t period = 0; period < 4; ++period) {
        graph.Send(RecordOfLength(300, 2 * period));
        graph.Send(RecordOfLength(200, 2 * period + 1));
        EXPECT_EQ(graph.collect.Count(), period) << "nothing leaves before the period ends";
        graph.NextPeriod();
        ASSERT_EQ(graph.collect.Count(), period + 1);
    }
    graph.NextPeriod();
    EXPECT_EQ(graph.collect.Count(), 4u) << "no pack for an empty period";
    graph.Send(RecordOfLength(100, 8));
    graph.limiter.Close();
    ASSERT_EQ(graph.collect.Count(), 5u) << "Stop delivers the pack under construction";
    EXPECT_EQ(Unpack(graph.collect.Records()[4]), std::vector<Bytes>{RecordOfLength(100, 8)});

    const auto packs = graph.collect.Records();
    for (std::uint32_t period = 0; period < 4; ++period) {
        SCOPED_TRACE(period);
        const Bytes& pack = packs[period];
        ASSERT_EQ(pack.size(), 1000u);
        const StreamRecordHeader header = ReadRecordHeader(pack.data());
        EXPECT_EQ(header.type, static_cast<std::uint16_t>(StreamRecordType::Pack));
        EXPECT_EQ(header.length, 1000u);
        const auto inner = Unpack(pack);
        ASSERT_EQ(inner.size(), 2u);
        EXPECT_EQ(inner[0], RecordOfLength(300, 2 * period));
        EXPECT_EQ(inner[1], RecordOfLength(200, 2 * period + 1));
    }
}

TEST_F(FilterTest, ARecordThatDoesNotFitStartsTheNextPackAfterThePeriod)
{
    BandLimiterGraph graph;
    graph.StartPeriod();
    graph.source.DeliverAll({RecordOfLength(600, 1), RecordOfLength(600, 2)});
    graph.Settle();
    ASSERT_EQ(graph.collect.Count(), 1u) << "the pack under construction leaves at once";
    EXPECT_EQ(Unpack(graph.collect.Records()[0]), std::vector<Bytes>{RecordOfLength(600, 1)});

    graph.clock.Advance(BandLimiterGraph::PERIOD_MS - 1);
    graph.Settle();
    EXPECT_EQ(graph.collect.Count(), 1u);
    graph.clock.Advance(1); // the period ends: the record goes into a new pack
    graph.Settle();
    EXPECT_EQ(graph.collect.Count(), 1u);
    graph.NextPeriod();
    ASSERT_EQ(graph.collect.Count(), 2u);
    EXPECT_EQ(Unpack(graph.collect.Records()[1]), std::vector<Bytes>{RecordOfLength(600, 2)});
}

TEST_F(FilterTest, AnOversizedRecordLeavesAloneAndTheRecordsBehindItFollow)
{
    BandLimiterGraph graph;
    graph.StartPeriod();
    const Bytes big = RecordOfLength(2500, 1);
    graph.source.DeliverAll({big, RecordOfLength(100, 2)});
    graph.Settle();
    ASSERT_EQ(graph.collect.Count(), 1u);
    const Bytes alone = graph.collect.Records()[0];
    EXPECT_EQ(alone.size(), RECORD_HEADER_SIZE + big.size());
    EXPECT_EQ(ReadRecordHeader(alone.data()).length, alone.size());
    EXPECT_EQ(Unpack(alone), std::vector<Bytes>{big});
    EXPECT_EQ(graph.limiter.OversizedPackCount(), 1u);

    graph.NextPeriod();
    graph.NextPeriod();
    ASSERT_EQ(graph.collect.Count(), 2u);
    EXPECT_EQ(graph.collect.Records()[1].size(), 1000u);
    EXPECT_EQ(Unpack(graph.collect.Records()[1]), std::vector<Bytes>{RecordOfLength(100, 2)});
}

TEST_F(FilterTest, AnElectedBandLimiterAsksForDataWhenItsQueueDrains)
{
    for (bool preferDelay : {false, true}) {
        SCOPED_TRACE(preferDelay ? "BandLimiterPreferDelay TRUE" : "BandLimiterPreferDelay FALSE");
        BandLimiterGraph graph(preferDelay);
        graph.source.SetFeedBackChanged();
        EXPECT_EQ(graph.limiter.IsFeedback(), !preferDelay);
        EXPECT_EQ(graph.source.FeedbackElected(), !preferDelay);
        graph.Settle();
        const int before = graph.source.FeedBackCount();
        graph.Send(RecordOfLength(100, 1));
        graph.Send(RecordOfLength(100, 2));
        EXPECT_EQ(graph.source.FeedBackCount(), preferDelay ? 0 : before + 2) << "once per drained queue";
    }
}

TEST_F(FilterTest, ThreadBufferPassesRecordsOnInOrder)
{
    FakeOwner owner;
    ScriptSource source;
    source.SetOwner(&owner);
    CollectRender collect;
    CThreadBuffer buffer(0);
    source.AddRender(&buffer);
    buffer.AddRender(&collect);
    EXPECT_EQ(collect.GetOwner(), &owner) << "the owner reaches the renders behind a filter";
    collect.Init();
    ASSERT_EQ(buffer.Init(), 1);
    EXPECT_EQ(buffer.Kind(), RENDER_KIND_FILTER);
    EXPECT_FALSE(buffer.WantsFeedback());
    for (std::uint32_t n = 0; n < 200; ++n)
        source.DeliverRecord(RecordOfLength(40, n));
    ASSERT_TRUE(collect.WaitForCount(200, LIMIT));
    const auto records = collect.Records();
    for (std::uint32_t n = 0; n < 200; ++n)
        ASSERT_EQ(NumberOf(records[n]), n);
    buffer.RequestKeyFrame();
    EXPECT_EQ(source.RequestKeyFrameCount(), 1) << "passed on upstream";
    buffer.Close();
}

TEST_F(FilterTest, AFullQueueDropsRecordsAndAsksForAKeyFrameWhenRoomReturns)
{
    ScriptSource source;
    GateRender gate;
    CThreadBuffer buffer(0);
    source.AddRender(&buffer);
    buffer.AddRender(&gate);
    gate.Init();
    buffer.SetQueueLimitBytes(250);
    ASSERT_EQ(buffer.Init(), 1);

    source.DeliverRecord(RecordOfLength(100, 1));
    ASSERT_TRUE(gate.WaitEntered(LIMIT)); // the worker holds record 1 in a delivery
    source.DeliverAll({RecordOfLength(100, 2), RecordOfLength(100, 3), RecordOfLength(100, 4)});
    EXPECT_EQ(buffer.QueuedCount(), 2u);
    EXPECT_EQ(buffer.DroppedCount(), 1u);
    EXPECT_EQ(source.RequestKeyFrameCount(), 0);

    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return buffer.QueuedCount() == 0; }, LIMIT));
    source.DeliverRecord(RecordOfLength(100, 5));
    EXPECT_EQ(source.RequestKeyFrameCount(), 1) << "the picture must be repaired";
    source.DeliverRecord(RecordOfLength(100, 6));
    EXPECT_EQ(source.RequestKeyFrameCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return gate.Seen().size() == 5; }, LIMIT));
    buffer.Close();
    std::vector<std::uint32_t> numbers;
    for (const Bytes& record : gate.Seen())
        numbers.push_back(NumberOf(record));
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 3, 5, 6}));
}

TEST_F(FilterTest, ClosingAThreadBufferFlushesItsQueueOnlyWithReserved1)
{
    struct Case
    {
        std::int32_t reserved;
        std::vector<std::uint32_t> delivered;
    } cases[] = {{1, {1, 2, 3, 4}}, {0, {1}}, {2, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserved);
        ScriptSource source;
        GateRender gate;
        WatchedThreadBuffer buffer(c.reserved);
        source.AddRender(&buffer);
        buffer.AddRender(&gate);
        gate.Init();
        ASSERT_EQ(buffer.Init(), 1);
        source.DeliverRecord(RecordOfLength(50, 1));
        ASSERT_TRUE(gate.WaitEntered(LIMIT));
        source.DeliverAll({RecordOfLength(50, 2), RecordOfLength(50, 3), RecordOfLength(50, 4)});
        // Open the gate only once Close has stopped the worker from taking
        // more, so the three records are still queued when Close empties it.
        std::thread opener([&] {
            while (!buffer.StopRequested())
                std::this_thread::sleep_for(1ms);
            gate.Open();
        });
        buffer.Close();
        opener.join();
        std::vector<std::uint32_t> numbers;
        for (const Bytes& record : gate.Seen())
            numbers.push_back(NumberOf(record));
        EXPECT_EQ(numbers, c.delivered);
        EXPECT_EQ(buffer.Running(), 0);
    }
}

TEST_F(FilterTest, StopReturnsPromptlyWhileAWorkerWaits)
{
    // Real time and a period of a minute: the band limiter's worker ends up
    // waiting for the end of the period (a record does not fit the pack it
    // has just sent), the thread buffer's worker waits for data.
    CollectRender packs, passed;
    CBandLimiter limiter(1000, 60000, 0, false); // 60000-byte packs
    CThreadBuffer buffer(1);
    ScriptSource source;
    source.AddRender(&limiter);
    source.AddRender(&buffer);
    limiter.AddRender(&packs);
    buffer.AddRender(&passed);
    packs.Init();
    passed.Init();
    ASSERT_EQ(limiter.Init(), 1);
    ASSERT_EQ(buffer.Init(), 1);
    source.DeliverAll({RecordOfLength(40000, 1), RecordOfLength(40000, 2), RecordOfLength(40000, 3)});
    ASSERT_TRUE(packs.WaitForCount(1, LIMIT));
    ASSERT_TRUE(passed.WaitForCount(3, LIMIT));
    std::this_thread::sleep_for(20ms);

    const auto start = std::chrono::steady_clock::now();
    limiter.Close();
    buffer.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_LE(packs.Count(), 2u) << "the third record never left";
}

} // namespace
