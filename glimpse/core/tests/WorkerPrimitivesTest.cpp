#include "glimpse/core/Clock.h"
#include "glimpse/core/Event.h"
#include "glimpse/core/MonotonicClock.h"

#include "glimpse/core/tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

TEST(WorkerPrimitivesTest, ManualResetStaysSignalledAndAutoResetWakesOneWait)
{
    CEvent manual(CEvent::ResetMode::Manual);
    CEvent automatic(CEvent::ResetMode::Auto);
    EXPECT_FALSE(manual.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
    manual.Set();
    automatic.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0)) << "a manual-reset event stays signalled";
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0)) << "an auto-reset signal is consumed by one wait";
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());

    CEvent created(CEvent::ResetMode::Manual, true);
    EXPECT_TRUE(created.IsSet());
}

TEST(WorkerPrimitivesTest, WaitAnyReportsTheFirstSignalledEventOrTheTimeOut)
{
    CEvent first(CEvent::ResetMode::Manual);
    CEvent second(CEvent::ResetMode::Auto);
    CEvent* const both[] = {&first, &second};
    second.Set();
    EXPECT_EQ(CEvent::WaitAny(both, 0), 1);
    first.Set();
    second.Set();
    EXPECT_EQ(CEvent::WaitAny(both, 0), 0) << "the lowest index wins";
    EXPECT_TRUE(second.IsSet()) << "an event that did not end the wait keeps its signal";
    first.Reset();
    EXPECT_EQ(CEvent::WaitAny(both, 0), 1);

    const auto start = SteadyClock::now();
    EXPECT_EQ(CEvent::WaitAny(both, 30), CEvent::WAIT_TIMEOUT);
    const auto waited = SteadyClock::now() - start;
    EXPECT_GE(waited, 30ms);
    EXPECT_LT(waited, 2s);

    CEvent* const none[] = {&first, nullptr};
    EXPECT_EQ(CEvent::WaitAny({}, 0), CEvent::WAIT_FAILED);
    EXPECT_EQ(CEvent::WaitAny(none, 0), CEvent::WAIT_FAILED);
}

TEST(WorkerPrimitivesTest, ASetFromAnotherThreadWakesEveryWaiter)
{
    CEvent stop(CEvent::ResetMode::Manual);
    CEvent data(CEvent::ResetMode::Manual);
    auto waitFor = [&] {
        CEvent* const events[] = {&data, &stop};
        return CEvent::WaitAny(events, CEvent::INFINITE_WAIT);
    };
    auto a = std::async(std::launch::async, waitFor);
    auto b = std::async(std::launch::async, waitFor);
    std::this_thread::sleep_for(20ms);
    stop.Set();
    ASSERT_EQ(a.wait_for(5s), std::future_status::ready);
    ASSERT_EQ(b.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(a.get(), 1);
    EXPECT_EQ(b.get(), 1);
}

TEST(WorkerPrimitivesTest, MillisecondClockDifferencesSurviveTheWrap)
{
    EXPECT_EQ(ElapsedMs(5, 0xFFFFFFFB), 10u);
    EXPECT_EQ(ElapsedMs(1000, 400), 600u);

    CMonotonicClock& clock = CMonotonicClock::Instance();
    const std::uint32_t before = clock.NowMs();
    std::this_thread::sleep_for(25ms);
    const std::uint32_t elapsed = ElapsedMs(clock.NowMs(), before);
    EXPECT_GE(elapsed, 24u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(WorkerPrimitivesTest, FakeTimeEndsAWaitOnlyWhenItPassesTheTimeOut)
{
    FakeClock clock(0xFFFFFF00); // wraps during the test
    CEvent data(CEvent::ResetMode::Manual);
    CEvent* const events[] = {&data};
    auto waiter = std::async(std::launch::async, [&] { return clock.WaitAny(events, 500); });
    ASSERT_TRUE(clock.WaitForSleepers(1, 5s));
    clock.Advance(499);
    ASSERT_TRUE(clock.WaitForSleepers(1, 5s));
    EXPECT_EQ(waiter.wait_for(0ms), std::future_status::timeout) << "499 ms of 500 have passed";
    clock.Advance(1);
    ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), CEvent::WAIT_TIMEOUT);

    auto signalled = std::async(std::launch::async, [&] { return clock.WaitAny(events, CEvent::INFINITE_WAIT); });
    ASSERT_TRUE(clock.WaitForSleepers(1, 5s));
    data.Set();
    ASSERT_EQ(signalled.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(signalled.get(), 0);
    EXPECT_EQ(clock.WaitAny(events, 0), 0);
}

} // namespace
