#include "framework/system/Timer.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TimerTest, TicksOnItsThreadUntilStoppedAndStartsOverWhenStartedAgain)
{
    EnsureApplication();
    int ticks = 0;
    std::thread::id tickThread;
    CTimer timer([&] {
        ++ticks;
        tickThread = std::this_thread::get_id();
    });
    EXPECT_FALSE(timer.IsActive());
    timer.Start(10ms);
    EXPECT_TRUE(timer.IsActive());
    ASSERT_TRUE(RunEventLoopUntil([&] { return ticks >= 3; }, 5000));
    EXPECT_EQ(tickThread, std::this_thread::get_id());

    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
    const int stoppedAt = ticks;
    RunEventLoopFor(60);
    EXPECT_EQ(ticks, stoppedAt) << "no tick after Stop";

    // A long interval started over: nothing comes for a while.
    timer.Start(10ms);
    timer.Start(10s);
    RunEventLoopFor(60);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(TimerTest, ATickCanStopItsTimerABusyLoopSeesNoBacklogAndADestroyedTimerIsSilent)
{
    EnsureApplication();
    int ticks = 0;
    std::unique_ptr<CTimer> timer;
    timer = std::make_unique<CTimer>([&] {
        if (++ticks == 2)
            timer->Stop();
    });
    timer->Start(5ms);
    ASSERT_TRUE(RunEventLoopUntil([&] { return ticks >= 2; }, 5000));
    RunEventLoopFor(50);
    EXPECT_EQ(ticks, 2);

    int busyTicks = 0;
    CTimer busy([&] { ++busyTicks; });
    busy.Start(10ms);
    std::this_thread::sleep_for(200ms); // the loop is held up for twenty intervals
    RunEventLoopFor(15);
    EXPECT_GE(busyTicks, 1);
    EXPECT_LE(busyTicks, 3);

    busy.Stop();

    // A timer destroyed with a tick already due never delivers it.
    int goneTicks = 0;
    {
        CTimer gone([&] { ++goneTicks; });
        gone.Start(1ms);
        std::this_thread::sleep_for(20ms);
    }
    RunEventLoopFor(30);
    EXPECT_EQ(goneTicks, 0);
}

} // namespace
