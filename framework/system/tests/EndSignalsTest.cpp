#include "framework/system/EndSignals.h"
#include "framework/system/EndSignalWatcher.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace {

// Blocks the end signals on the test's thread and sends them to that thread
// alone, so the other threads of the test program never see them; whatever
// a test leaves pending is read before the old mask comes back.
class EndSignalsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pthread_sigmask(SIG_SETMASK, nullptr, &m_oldMask);
        CEndSignals::Block();
    }
    void TearDown() override
    {
        CEndSignals().TakePending();
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    static void Send(int signalNumber) { ASSERT_EQ(pthread_kill(pthread_self(), signalNumber), 0); }

private:
    sigset_t m_oldMask{};
};

TEST_F(EndSignalsTest, BlockedSignalsAreReadFromTheDescriptorInsteadOfEndingTheProgram)
{
    CEndSignals signals;
    ASSERT_TRUE(signals.IsOpen());
    EXPECT_TRUE(signals.TakePending().empty());
    EXPECT_EQ(signals.Wait(30), 0) << "nothing pending: the wait times out";

    Send(SIGTERM);
    EXPECT_EQ(signals.Wait(1000), SIGTERM);
    EXPECT_TRUE(signals.TakePending().empty()) << "read once";

    Send(SIGTERM);
    Send(SIGINT);
    Send(SIGTERM);
    EXPECT_EQ(signals.TakePending(), (std::vector<int>{SIGINT, SIGTERM}));
}

TEST_F(EndSignalsTest, TheHandlerRunsOnTheLoopsThreadAlsoForASignalThatCameBeforeTheWatcher)
{
    EnsureApplication();
    Send(SIGINT);
    std::vector<int> seen;
    std::thread::id handlerThread;
    CEndSignalWatcher watcher([&](int signalNumber) {
        seen.push_back(signalNumber);
        handlerThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(watcher.IsWatching());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen, std::vector<int>{SIGINT});
    EXPECT_EQ(handlerThread, std::this_thread::get_id());

    Send(SIGTERM);
    ASSERT_TRUE(RunEventLoopUntil([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (std::vector<int>{SIGINT, SIGTERM}));
}

TEST_F(EndSignalsTest, AMainWindowIsPostedWMCloseAsItsCloseButtonWouldPostIt)
{
    EnsureApplication();
    CRecordingReceiver mainWindow;
    CEndSignalWatcher watcher(mainWindow);
    Send(SIGTERM);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !mainWindow.Messages.empty(); }, 5000));
    RunEventLoopFor(50);
    ASSERT_EQ(mainWindow.Messages.size(), 1u);
    const ReceivedMessage& close = mainWindow.Messages.front();
    EXPECT_EQ(close.Message, WM_CLOSE);
    EXPECT_EQ(close.WParam, 0u);
    EXPECT_EQ(close.LParam, 0);
    EXPECT_EQ(close.Delivery, EMessageDelivery::Posted);
    EXPECT_EQ(close.Thread, std::this_thread::get_id());
}

} // namespace
