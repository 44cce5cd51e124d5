#include "framework/window/ThreadMessageQueue.h"

#include "framework/window/PostedRecord.h"
#include "framework/window/Wnd.h"
#include "framework/window/tests/CountedRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr UINT WM_PROBE = WM_USER + 1;
// Waits that must end on their own event use this as a watchdog: far longer
// than any event takes on a loaded machine, so a missed wake-up fails instead
// of hanging.
constexpr int WATCHDOG_MS = 10000;

// Every message waiting now, taken out.
std::vector<MSG> TakeAll(CThreadMessageQueue& queue)
{
    std::vector<MSG> messages;
    MSG msg;
    while (queue.PeekMessage(&msg, PM_REMOVE)) {
        messages.push_back(msg);
    }
    return messages;
}

std::vector<UINT_PTR> TimerIds(const std::vector<MSG>& messages)
{
    std::vector<UINT_PTR> ids;
    for (const MSG& msg : messages) {
        EXPECT_EQ(msg.message, WM_TIMER);
        ids.push_back(msg.wParam);
    }
    return ids;
}

// A pipe whose read end a queue watches.
class CPipe
{
public:
    CPipe() { EXPECT_EQ(::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~CPipe()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;
    int ReadEnd() const { return m_fds[0]; }
    void Write() const { EXPECT_EQ(::write(m_fds[1], "x", 1), 1); }

private:
    int m_fds[2] = {-1, -1};
};

TEST(ThreadMessageQueueTest, PostedMessagesArriveInOrderAndPeekCanLeaveThem)
{
    CThreadMessageQueue queue;
    const HWND hwnd = queue.GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    MSG msg;
    EXPECT_FALSE(queue.PeekMessage(&msg));
    for (WPARAM i = 0; i < 5; ++i) {
        EXPECT_TRUE(::PostMessage(hwnd, WM_PROBE + static_cast<UINT>(i), i, -static_cast<LPARAM>(i)));
    }
    ASSERT_TRUE(queue.PeekMessage(&msg, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_PROBE);
    const std::vector<MSG> messages = TakeAll(queue);
    ASSERT_EQ(messages.size(), 5u);
    for (WPARAM i = 0; i < 5; ++i) {
        EXPECT_EQ(messages[i].hwnd, hwnd);
        EXPECT_EQ(messages[i].message, WM_PROBE + i);
        EXPECT_EQ(messages[i].wParam, i);
        EXPECT_EQ(messages[i].lParam, -static_cast<LPARAM>(i));
    }
    EXPECT_FALSE(queue.PeekMessage(&msg));

    // Two queues have handles of their own; neither is a window.
    CThreadMessageQueue other;
    EXPECT_NE(other.GetSafeHwnd(), hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(::PostMessage(other.GetSafeHwnd(), WM_PROBE));
    EXPECT_FALSE(queue.PeekMessage(&msg));
}

TEST(ThreadMessageQueueTest, TimersPostWmTimerByIdOneWaitingAtATime)
{
    CThreadMessageQueue queue;
    queue.SetTimer(7, 10);
    queue.SetTimer(9, 10);
    // Many periods pass, looked at but not taken: each timer has exactly one
    // WM_TIMER waiting, not one a period.
    MSG msg;
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(25ms);
        ASSERT_TRUE(queue.PeekMessage(&msg, PM_NOREMOVE));
    }
    EXPECT_EQ(msg.hwnd, queue.GetSafeHwnd());
    std::vector<UINT_PTR> ids = TimerIds(TakeAll(queue));
    EXPECT_EQ(std::multiset<UINT_PTR>(ids.begin(), ids.end()), (std::multiset<UINT_PTR>{7, 9}));

    // A killed timer's waiting WM_TIMER goes with it, and it fires no more;
    // the other keeps firing.
    std::this_thread::sleep_for(30ms);
    ASSERT_TRUE(queue.PeekMessage(&msg, PM_NOREMOVE));
    EXPECT_TRUE(queue.KillTimer(7));
    EXPECT_FALSE(queue.KillTimer(7));
    std::this_thread::sleep_for(30ms);
    ids = TimerIds(TakeAll(queue));
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{9}));

    // A posted message keeps its place before a timer that falls due later.
    EXPECT_TRUE(queue.KillTimer(9));
    queue.SetTimer(3, 20);
    EXPECT_TRUE(::PostMessage(queue.GetSafeHwnd(), WM_PROBE));
    ASSERT_EQ(queue.Wait(WATCHDOG_MS), EQueueWake::Message);
    ASSERT_TRUE(queue.PeekMessage(&msg));
    EXPECT_EQ(msg.message, WM_PROBE);
    // Wait sleeps until the timer is due.
    ASSERT_EQ(queue.Wait(WATCHDOG_MS), EQueueWake::Message);
    ASSERT_TRUE(queue.PeekMessage(&msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(ThreadMessageQueueTest, WaitEndsAfterItsTimeOutWhenNothingHappens)
{
    CThreadMessageQueue queue;
    CPipe pipe;
    queue.SetWakeDescriptor(pipe.ReadEnd());
    for (const int timeoutMs : {0, 60}) {
        SCOPED_TRACE(timeoutMs);
        const auto start = Clock::now();
        EXPECT_EQ(queue.Wait(timeoutMs), EQueueWake::TimeOut);
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(timeoutMs));
        EXPECT_LT(waited, std::chrono::milliseconds(timeoutMs + WATCHDOG_MS));
    }
}

TEST(ThreadMessageQueueTest, WaitWakesWhenTheDescriptorIsReadable)
{
    CThreadMessageQueue queue;
    CPipe pipe;
    queue.SetWakeDescriptor(pipe.ReadEnd());
    // Readable before the wait, and becoming readable during it.
    pipe.Write();
    EXPECT_EQ(queue.Wait(WATCHDOG_MS), EQueueWake::Descriptor);
    char byte = 0;
    EXPECT_EQ(::read(pipe.ReadEnd(), &byte, 1), 1);

    std::thread writer([&] {
        std::this_thread::sleep_for(30ms);
        pipe.Write();
    });
    const auto start = Clock::now();
    EXPECT_EQ(queue.Wait(WATCHDOG_MS), EQueueWake::Descriptor);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(WATCHDOG_MS));
    writer.join();

    // Without a descriptor the same wait only times out.
    queue.SetWakeDescriptor(-1);
    EXPECT_EQ(queue.Wait(20), EQueueWake::TimeOut);
}

TEST(ThreadMessageQueueTest, PostsFromOtherThreadsWakeTheOwnerAndKeepEachThreadsOrder)
{
    CThreadMessageQueue queue;
    const HWND hwnd = queue.GetSafeHwnd();
    // One late post while the owner sleeps with no limit (a timer is the
    // watchdog: a missed wake-up ends the wait with its WM_TIMER instead).
    queue.SetTimer(1, WATCHDOG_MS);
    std::thread poster([hwnd] {
        std::this_thread::sleep_for(30ms);
        EXPECT_TRUE(::PostMessage(hwnd, WM_PROBE, 42));
    });
    EXPECT_EQ(queue.Wait(CThreadMessageQueue::WAIT_FOREVER), EQueueWake::Message);
    poster.join();
    MSG msg;
    ASSERT_TRUE(queue.PeekMessage(&msg));
    EXPECT_EQ(msg.message, WM_PROBE);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_FALSE(queue.PeekMessage(&msg)) << "the post did not wake the owner";
    queue.KillTimer(1);

    // Several threads at once, the owner taking messages as they come.
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < THREADS; ++t) {
        posters.emplace_back([hwnd, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                EXPECT_TRUE(::PostMessage(hwnd, WM_PROBE, static_cast<WPARAM>(t), i));
            }
        });
    }
    std::vector<LPARAM> next(THREADS, 0);
    int received = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WATCHDOG_MS);
    while (received < THREADS * PER_THREAD && Clock::now() < deadline) {
        if (queue.Wait(WATCHDOG_MS) != EQueueWake::Message) {
            continue;
        }
        while (queue.PeekMessage(&msg)) {
            ASSERT_LT(msg.wParam, static_cast<WPARAM>(THREADS));
            EXPECT_EQ(msg.lParam, next[msg.wParam]++);
            ++received;
        }
    }
    for (std::thread& thread : posters) {
        thread.join();
    }
    EXPECT_EQ(received, THREADS * PER_THREAD);
}

TEST(ThreadMessageQueueTest, TheQueueFreesThePayloadsItNeverHandsOut)
{
    std::atomic<int> frees{0};
    auto queue = std::make_unique<CThreadMessageQueue>();
    const HWND hwnd = queue->GetSafeHwnd();
    // Taken out: the owner's from then on.
    EXPECT_TRUE(PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees)));
    MSG msg;
    ASSERT_TRUE(queue->PeekMessage(&msg));
    EXPECT_EQ(frees.load(), 0);
    TakeRecord<CCountedRecord>(msg.wParam).reset();
    EXPECT_EQ(frees.load(), 1);

    // Still waiting when the queue closes: freed by the queue.
    EXPECT_TRUE(PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees)));
    EXPECT_TRUE(PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees)));
    queue->Close();
    EXPECT_EQ(frees.load(), 3);
    EXPECT_EQ(queue->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(queue->PeekMessage(&msg));

    // Posted after the close, and after the queue is gone: FALSE, freed once.
    EXPECT_FALSE(PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees)));
    EXPECT_EQ(frees.load(), 4);
    queue.reset();
    EXPECT_FALSE(PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees)));
    EXPECT_EQ(frees.load(), 5);
}

TEST(ThreadMessageQueueTest, EveryPayloadIsFreedOnceWhenPostsRaceWithTheEnd)
{
    std::atomic<int> frees{0};
    std::atomic<int> refused{0};
    constexpr int THREADS = 3;
    constexpr int PER_THREAD = 300;
    int taken = 0;
    {
        CThreadMessageQueue queue;
        const HWND hwnd = queue.GetSafeHwnd();
        std::atomic<bool> go{false};
        std::vector<std::thread> posters;
        for (int t = 0; t < THREADS; ++t) {
            posters.emplace_back([&] {
                while (!go.load()) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < PER_THREAD; ++i) {
                    if (!PostRecord(hwnd, WM_PROBE, std::make_unique<CCountedRecord>(frees))) {
                        ++refused;
                    }
                }
            });
        }
        go.store(true);
        // Take a few, then end the queue while the posters still run.
        MSG msg;
        while (taken < 20 && queue.Wait(WATCHDOG_MS) == EQueueWake::Message) {
            while (taken < 20 && queue.PeekMessage(&msg)) {
                TakeRecord<CCountedRecord>(msg.wParam).reset();
                ++taken;
            }
        }
        queue.Close();
        for (std::thread& thread : posters) {
            thread.join();
        }
    }
    EXPECT_EQ(taken, 20);
    EXPECT_EQ(frees.load(), THREADS * PER_THREAD);
    EXPECT_LE(refused.load(), THREADS * PER_THREAD - taken);
}

TEST(ThreadMessageQueueTest, RegisteredNamesGiveStableIdsFromC000)
{
    const UINT first = RegisterWindowMessage("ThreadMessageQueueTest.First");
    const UINT second = RegisterWindowMessage("ThreadMessageQueueTest.Second");
    EXPECT_GE(first, 0xC000u);
    EXPECT_GE(second, 0xC000u);
    EXPECT_LE(second, 0xFFFFu);
    EXPECT_NE(first, second);
    struct Case
    {
        const char* name;
        UINT expected;
    };
    for (const Case& c : {Case{"ThreadMessageQueueTest.First", first}, Case{"threadmessagequeuetest.FIRST", first},
                          Case{"ThreadMessageQueueTest.Second", second}, Case{"", 0u}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegisterWindowMessage(c.name), c.expected);
    }

    // Threads registering the same new name at once all get one id.
    std::vector<UINT> ids(4, 0);
    std::vector<std::thread> threads;
    for (UINT& id : ids) {
        threads.emplace_back([&id] { id = RegisterWindowMessage("ThreadMessageQueueTest.Shared"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_GE(ids[0], 0xC000u);
    EXPECT_NE(ids[0], first);
    EXPECT_NE(ids[0], second);
}

} // namespace
