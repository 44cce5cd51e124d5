#include "framework/window/GuiApplication.h"
#include "framework/window/PostedRecord.h"
#include "framework/window/WindowManager.h"
#include "framework/window/WindowMessageReceiver.h"
#include "framework/window/tests/CountedRecord.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr UINT WM_PROBE_A = WM_USER + 1;
constexpr UINT WM_PROBE_B = WM_USER + 2;
constexpr UINT WM_PROBE_C = WM_USER + 3;

class CMessageQueueTest : public CGuiTest
{
};

TEST_F(CMessageQueueTest, SentMessagesRunAtOncePostedOnesInOrderLater)
{
    CProbeWnd wnd({WM_PROBE_A, WM_PROBE_B, WM_PROBE_C});
    ASSERT_TRUE(wnd.CreateTop(10, 10, 100, 100, WS_POPUP));
    EXPECT_TRUE(wnd.PostMessage(WM_PROBE_A, 1, 2));
    EXPECT_EQ(wnd.SendMessage(WM_PROBE_B), 0);
    EXPECT_TRUE(wnd.PostMessage(WM_PROBE_C));
    EXPECT_EQ(wnd.Messages(), (std::vector<UINT>{WM_PROBE_B}));
    ASSERT_TRUE(PumpUntil([&] { return wnd.m_received.size() == 3; }));
    EXPECT_EQ(wnd.Messages(), (std::vector<UINT>{WM_PROBE_B, WM_PROBE_A, WM_PROBE_C}));
    EXPECT_EQ(wnd.m_received[1].wParam, 1u);
    EXPECT_EQ(wnd.m_received[1].lParam, 2);
}

// A message posted while an earlier Qt event waits to run reaches its window
// inside the nested loop that event runs (a modal dialog's loop, a wait),
// also when nothing else is posted meanwhile.
TEST_F(CMessageQueueTest, PostedMessagesArriveInsideANestedLoopOfAnEarlierEvent)
{
    CProbeWnd wnd({WM_PROBE_A, WM_PROBE_B});
    ASSERT_TRUE(wnd.CreateTop(10, 10, 100, 100, WS_POPUP));
    PumpFor(30);
    struct Case
    {
        const char* name;
        bool modalLoop; // a waiting loop, or one that polls without waiting
    };
    const Case cases[] = {
        {"modal loop, nothing else posted", true},
        {"polling loop, a second message posted inside", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.m_received.clear();
        bool arrivedInside = false;
        bool ran = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ran = true;
                auto arrived = [&] { return wnd.Count(WM_PROBE_A) == 1; };
                if (c.modalLoop) {
                    QEventLoop loop;
                    QTimer poll;
                    QObject::connect(&poll, &QTimer::timeout, [&] {
                        if (arrived())
                            loop.quit();
                    });
                    poll.start(5);
                    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
                    loop.exec();
                } else {
                    PumpFor(20);
                    wnd.PostMessage(WM_PROBE_B);
                }
                arrivedInside = PumpUntil(arrived, 1000);
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(wnd.PostMessage(WM_PROBE_A));
        ASSERT_TRUE(PumpUntil([&] { return ran && wnd.Count(WM_PROBE_A) == 1; }, 3000));
        EXPECT_TRUE(arrivedInside);
    }
}

TEST_F(CMessageQueueTest, ProcessPendingEventsHandlesWhatWaitsWithoutALoop)
{
    CProbeWnd wnd({WM_PROBE_A, WM_PAINT});
    ASSERT_TRUE(wnd.CreateTop(10, 10, 100, 100, WS_POPUP | WS_VISIBLE));
    EXPECT_TRUE(wnd.PostMessage(WM_PROBE_A));
    wnd.Invalidate();
    CGuiApplication::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PROBE_A), 1);
    EXPECT_GE(wnd.Count(WM_PAINT), 1);
}

TEST_F(CMessageQueueTest, MessagesForADestroyedWindowAreDropped)
{
    struct Case
    {
        const char* name;
        bool destroyBeforeDrain; // post first, destroy, then let the queue run
    };
    for (const Case& c : {Case{"posted then destroyed", true}, Case{"posted after destruction", false}}) {
        SCOPED_TRACE(c.name);
        CProbeWnd wnd({WM_PROBE_A});
        ASSERT_TRUE(wnd.CreateTop(10, 10, 50, 50, WS_POPUP));
        const HWND hwnd = wnd.m_hWnd;
        if (c.destroyBeforeDrain) {
            EXPECT_TRUE(::PostMessage(hwnd, WM_PROBE_A, 0, 0));
            wnd.DestroyWindow();
        } else {
            wnd.DestroyWindow();
            EXPECT_FALSE(::PostMessage(hwnd, WM_PROBE_A, 0, 0));
        }
        EXPECT_FALSE(IsWindow(hwnd));
        PumpFor(30);
        EXPECT_EQ(wnd.Count(WM_PROBE_A), 0);
        EXPECT_EQ(::SendMessage(hwnd, WM_PROBE_A, 0, 0), 0);
    }
}

// A window object that owns itself: it deletes itself once its window is
// gone. The storage of a deleted object is kept, filled with a pattern, until
// the test checks it, so a write into the dead object shows.
class CSelfOwnedWnd : public CWnd
{
public:
    explicit CSelfOwnedWnd(bool& deleted) : m_deleted(deleted) {}
    ~CSelfOwnedWnd() override { m_deleted = true; }

    static void operator delete(void* object, std::size_t size)
    {
        std::memset(object, DEAD_BYTE, size);
        Graveyard().emplace_back(static_cast<unsigned char*>(object), size);
    }
    // Whether the storage of every deleted object still holds only the
    // pattern; frees it.
    static bool BuryAndCheckUntouched()
    {
        bool untouched = true;
        for (const auto& [bytes, size] : Graveyard()) {
            for (std::size_t i = 0; i < size; ++i) {
                untouched = untouched && bytes[i] == DEAD_BYTE;
            }
            ::operator delete(bytes);
        }
        Graveyard().clear();
        return untouched;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE_A) {
            return SendMessage(WM_CLOSE); // closes itself from inside another of its messages
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

private:
    static constexpr unsigned char DEAD_BYTE = 0xDD;
    static std::vector<std::pair<unsigned char*, std::size_t>>& Graveyard()
    {
        static std::vector<std::pair<unsigned char*, std::size_t>> graveyard;
        return graveyard;
    }
    bool& m_deleted;
};

TEST_F(CMessageQueueTest, AWindowThatDeletesItselfInsideItsOwnMessageIsNotTouchedAfterwards)
{
    struct Case
    {
        const char* name;
        void (*close)(HWND);
    };
    const std::vector<Case> cases = {
        {"sent WM_CLOSE", [](HWND hwnd) { ::SendMessage(hwnd, WM_CLOSE, 0, 0); }},
        {"posted WM_CLOSE", [](HWND hwnd) { ::PostMessage(hwnd, WM_CLOSE, 0, 0); }},
        {"closed from inside another message", [](HWND hwnd) { ::SendMessage(hwnd, WM_PROBE_A, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool deleted = false;
        auto* wnd = new CSelfOwnedWnd(deleted);
        ASSERT_TRUE(wnd->CreateEx(0, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
        const HWND hwnd = wnd->m_hWnd;
        c.close(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return deleted; }));
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_TRUE(CSelfOwnedWnd::BuryAndCheckUntouched()) << "the layer wrote into the deleted object";
    }
}

TEST_F(CMessageQueueTest, WorkerThreadPostsArriveOnTheGuiThreadInOrder)
{
    constexpr int COUNT = 200;
    CProbeWnd wnd({WM_PROBE_A});
    std::vector<bool> onGuiThread;
    wnd.m_handler = [&](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PROBE_A) {
            onGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        }
        return std::nullopt;
    };
    ASSERT_TRUE(wnd.CreateTop(10, 10, 50, 50, WS_POPUP));
    const HWND hwnd = wnd.m_hWnd;
    std::thread worker([hwnd] {
        for (int i = 0; i < COUNT; ++i) {
            ::PostMessage(hwnd, WM_PROBE_A, static_cast<WPARAM>(i), 0);
        }
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return wnd.m_received.size() == COUNT; }));
    for (int i = 0; i < COUNT; ++i) {
        EXPECT_EQ(wnd.m_received[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(i));
    }
    EXPECT_EQ(std::count(onGuiThread.begin(), onGuiThread.end(), true), COUNT);

    // A worker's post to a window that is gone is refused.
    wnd.DestroyWindow();
    std::atomic<BOOL> accepted{TRUE};
    std::thread late([&] { accepted = ::PostMessage(hwnd, WM_PROBE_A, 0, 0); });
    late.join();
    EXPECT_FALSE(accepted.load());
}

TEST_F(CMessageQueueTest, APostedRecordIsFreedExactlyOnceWhetherHandledOrDropped)
{
    // WM_PROBE_A carries a record, which the window takes when it handles the
    // message; WM_PROBE_B makes the window destroy itself.
    struct Case
    {
        const char* name;
        std::function<void(CProbeWnd& wnd, std::atomic<int>& frees)> run;
        bool handled;
    };
    const auto post = [](CProbeWnd& wnd, std::atomic<int>& frees) {
        return PostRecord(wnd.m_hWnd, WM_PROBE_A, std::make_unique<CCountedRecord>(frees));
    };
    const auto receiver = [](CProbeWnd& wnd, std::atomic<int>& frees, EMessageDelivery delivery) {
        CWindowMessageReceiver door(wnd);
        door.SetPayloadDeleter(WM_PROBE_A, &DeleteRecord<CCountedRecord>);
        door.ReceiveMessage(WM_PROBE_A, reinterpret_cast<WPARAM>(new CCountedRecord(frees)), 0, delivery);
    };
    const std::vector<Case> cases = {
        {"handled", [&](CProbeWnd& wnd, std::atomic<int>& frees) { EXPECT_TRUE(post(wnd, frees)); }, true},
        {"taken by PreTranslateMessage",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             wnd.m_preTranslate = [](MSG* msg) -> BOOL {
                 if (msg->message != WM_PROBE_A) {
                     return FALSE;
                 }
                 TakeRecord<CCountedRecord>(msg->wParam);
                 return TRUE;
             };
             EXPECT_TRUE(post(wnd, frees));
         },
         false},
        {"posted from a worker thread and handled",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             std::thread worker([&] { EXPECT_TRUE(post(wnd, frees)); });
             worker.join();
         },
         true},
        {"posted to a destroyed window",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             const HWND stale = wnd.m_hWnd;
             wnd.DestroyWindow();
             EXPECT_FALSE(PostRecord(stale, WM_PROBE_A, std::make_unique<CCountedRecord>(frees)));
             EXPECT_EQ(frees.load(), 1) << "freed at once";
         },
         false},
        {"window destroyed while the message waits",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             EXPECT_TRUE(post(wnd, frees));
             wnd.DestroyWindow();
         },
         false},
        {"window destroyed by the message before it",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             EXPECT_TRUE(wnd.PostMessage(WM_PROBE_B));
             EXPECT_TRUE(post(wnd, frees));
         },
         false},
        {"destroyed by a parent's PreTranslateMessage",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             auto parent = std::make_shared<CProbeWnd>();
             ASSERT_TRUE(parent->CreateTop(0, 0, 100, 100, WS_POPUP));
             ASSERT_TRUE(wnd.DestroyWindow() && wnd.CreateChild(*parent, 0, 0, 10, 10));
             parent->m_preTranslate = [parent](MSG* msg) -> BOOL {
                 if (msg->message == WM_PROBE_A) {
                     parent->DestroyWindow(); // takes the child with it, leaves the message alone
                 }
                 return FALSE;
             };
             EXPECT_TRUE(post(wnd, frees));
             PumpUntil([&] { return !IsWindow(parent->m_hWnd); });
             parent->m_preTranslate = nullptr;
         },
         false},
        {"a service's post through the window's receiver",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) { receiver(wnd, frees, EMessageDelivery::Posted); }, true},
        {"a service's post through the receiver of a destroyed window",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             wnd.DestroyWindow();
             receiver(wnd, frees, EMessageDelivery::Posted);
         },
         false},
        {"a service's send through the receiver of a destroyed window",
         [&](CProbeWnd& wnd, std::atomic<int>& frees) {
             wnd.DestroyWindow();
             receiver(wnd, frees, EMessageDelivery::Sent);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> frees{0};
        CProbeWnd wnd({WM_PROBE_A});
        wnd.m_handler = [](CProbeWnd& self, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_PROBE_A) {
                TakeRecord<CCountedRecord>(wParam);
            }
            if (message == WM_PROBE_B) {
                self.DestroyWindow();
            }
            return std::nullopt;
        };
        ASSERT_TRUE(wnd.CreateTop(10, 10, 50, 50, WS_POPUP));
        c.run(wnd, frees);
        PumpUntil([&] { return frees > 0; }, 500);
        PumpFor(20);
        EXPECT_EQ(wnd.Count(WM_PROBE_A), c.handled ? 1 : 0);
        wnd.DestroyWindow();
        CWindowManager::Instance().DrainPosted();
        EXPECT_EQ(frees.load(), 1);
    }
}

TEST_F(CMessageQueueTest, PreTranslateWalksFromTheTargetUpItsParents)
{
    struct Case
    {
        const char* name;
        int eater; // 0 = none, 1 = grandchild, 2 = child, 3 = top
        std::vector<std::string> walk;
        bool delivered;
    };
    const std::vector<Case> cases = {
        {"nobody eats", 0, {"grandchild", "child", "top"}, true},
        {"child eats", 2, {"grandchild", "child"}, false},
        {"target eats", 1, {"grandchild"}, false},
        {"top eats", 3, {"grandchild", "child", "top"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd top({WM_PROBE_A});
        CProbeWnd child({WM_PROBE_A});
        CProbeWnd grandchild({WM_PROBE_A});
        ASSERT_TRUE(top.CreateTop(0, 0, 200, 200, WS_POPUP));
        ASSERT_TRUE(child.CreateChild(top, 10, 10, 100, 100));
        ASSERT_TRUE(grandchild.CreateChild(child, 10, 10, 50, 50));
        std::vector<std::string> walk;
        const auto hook = [&](const char* name, int level) {
            return [&walk, &c, name, level](MSG* msg) -> BOOL {
                if (msg->message != WM_PROBE_A) {
                    return FALSE;
                }
                walk.push_back(name);
                return c.eater == level ? TRUE : FALSE;
            };
        };
        grandchild.m_preTranslate = hook("grandchild", 1);
        child.m_preTranslate = hook("child", 2);
        top.m_preTranslate = hook("top", 3);
        grandchild.PostMessage(WM_PROBE_A);
        PumpUntil([&] { return walk.size() >= c.walk.size() && (grandchild.Count(WM_PROBE_A) > 0 || !c.delivered); });
        PumpFor(10);
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(grandchild.Count(WM_PROBE_A), c.delivered ? 1 : 0);
        EXPECT_EQ(child.Count(WM_PROBE_A), 0);
    }
}

TEST_F(CMessageQueueTest, TimersArriveByIdAndStopWhenKilledOrDestroyed)
{
    CProbeWnd wnd({WM_TIMER});
    ASSERT_TRUE(wnd.CreateTop(0, 0, 50, 50, WS_POPUP));
    EXPECT_EQ(wnd.SetTimer(7, 10), 7u);
    EXPECT_EQ(wnd.SetTimer(8, 15), 8u);
    ASSERT_TRUE(PumpUntil([&] {
        int seven = 0;
        int eight = 0;
        for (const auto& r : wnd.m_received) {
            seven += r.wParam == 7 ? 1 : 0;
            eight += r.wParam == 8 ? 1 : 0;
        }
        return seven >= 3 && eight >= 2;
    }));
    EXPECT_TRUE(wnd.KillTimer(7));
    EXPECT_FALSE(wnd.KillTimer(7));
    PumpFor(20);
    wnd.Clear();
    PumpFor(60);
    for (const auto& r : wnd.m_received) {
        EXPECT_EQ(r.wParam, 8u) << "a killed timer fired";
    }
    EXPECT_GT(wnd.Count(WM_TIMER), 0);
    const HWND hwnd = wnd.m_hWnd;
    wnd.DestroyWindow();
    wnd.Clear();
    PumpFor(40);
    EXPECT_EQ(wnd.Count(WM_TIMER), 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(CMessageQueueTest, PendingTimerMessagesCoalesceAndDieWithTheirTimer)
{
    CProbeWnd wnd({WM_TIMER});
    ASSERT_TRUE(wnd.CreateTop(0, 0, 50, 50, WS_POPUP));
    wnd.SetTimer(1, 100000);
    wnd.SetTimer(2, 100000);
    CWindowManager& manager = CWindowManager::Instance();
    // Three expiries of timer 1 before the queue runs give one message.
    manager.PostTimer(wnd.m_hWnd, 1);
    manager.PostTimer(wnd.m_hWnd, 1);
    manager.PostTimer(wnd.m_hWnd, 1);
    // Timer 2 expires, then is killed before its message is delivered.
    manager.PostTimer(wnd.m_hWnd, 2);
    wnd.KillTimer(2);
    manager.DrainPosted();
    ASSERT_EQ(wnd.Count(WM_TIMER), 1);
    EXPECT_EQ(wnd.m_received[0].wParam, 1u);
    // After delivery the next expiry posts again.
    manager.PostTimer(wnd.m_hWnd, 1);
    manager.DrainPosted();
    EXPECT_EQ(wnd.Count(WM_TIMER), 2);
}

// A control that answers its own reflected notification.
class CSelfNotifyingControl : public CProbeWnd
{
public:
    CSelfNotifyingControl() : CProbeWnd({OCM_COMMAND}) {}
    UINT m_handledCode = EN_KILLFOCUS;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == OCM_COMMAND && static_cast<UINT>(HIWORD(wParam)) == m_handledCode) {
            m_received.push_back({message, wParam, lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CMessageQueueTest, NotificationsReachTheControlBeforeItsParent)
{
    CProbeWnd parent({WM_COMMAND});
    ASSERT_TRUE(parent.CreateTop(0, 0, 200, 200, WS_POPUP));
    CSelfNotifyingControl control;
    ASSERT_TRUE(control.CreateChild(parent, 0, 0, 50, 20, 55));
    struct Case
    {
        UINT code;
        bool parentSees;
    };
    for (const Case& c : {Case{EN_KILLFOCUS, false}, Case{EN_CHANGE, true}}) {
        parent.Clear();
        control.Clear();
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(55, static_cast<int>(c.code)),
                           reinterpret_cast<LPARAM>(control.m_hWnd));
        EXPECT_EQ(parent.Count(WM_COMMAND), c.parentSees ? 1 : 0) << c.code;
        EXPECT_EQ(control.Count(OCM_COMMAND), c.parentSees ? 0 : 1) << c.code;
    }
}

// Records which object saw a message, in order.
class CChainLink : public CWnd
{
public:
    CChainLink(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    bool m_swallow = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE_A) {
            m_log.push_back(m_name);
            if (m_swallow) {
                return 5;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST_F(CMessageQueueTest, SubclassingPutsTheNewObjectFirstAndDefaultReachesThePrevious)
{
    std::vector<std::string> log;
    CChainLink original("original", log);
    ASSERT_TRUE(original.CreateEx(0, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    {
        CChainLink subclass("subclass", log);
        ASSERT_TRUE(subclass.SubclassWindow(original.m_hWnd));
        EXPECT_EQ(CWnd::FromHandle(original.m_hWnd), &subclass);
        ::SendMessage(original.m_hWnd, WM_PROBE_A, 0, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"subclass", "original"}));
        log.clear();
        subclass.m_swallow = true;
        EXPECT_EQ(::SendMessage(original.m_hWnd, WM_PROBE_A, 0, 0), 5);
        EXPECT_EQ(log, (std::vector<std::string>{"subclass"}));
        log.clear();
    }
    // The subclass went away with its object; the window lives on.
    EXPECT_EQ(CWnd::FromHandle(original.m_hWnd), &original);
    ::SendMessage(original.m_hWnd, WM_PROBE_A, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"original"}));
}

TEST_F(CMessageQueueTest, CaptionsArePublishedAndCopyDataReachesTheWindow)
{
    std::vector<std::pair<HWND, std::string>> published;
    SetCaptionObserver([&published](HWND hwnd, const std::string& caption) { published.emplace_back(hwnd, caption); });
    CProbeWnd wnd({WM_COPYDATA});
    std::string received;
    wnd.m_handler = [&received](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            received.assign(static_cast<const char*>(data->lpData), data->cbData);
            return TRUE;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(wnd.CreateEx(0, "录课助手", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CProbeWnd child;
    ASSERT_TRUE(child.CreateChild(wnd, 0, 0, 5, 5));
    wnd.SetWindowText("Lectern");
    EXPECT_EQ(FindTopLevelWindow("Lectern"), wnd.m_hWnd);
    EXPECT_EQ(FindTopLevelWindow("录课助手"), nullptr);

    // What an IPC receiver does on the GUI thread with a message from another program.
    const std::string payload = "course=7";
    COPYDATASTRUCT data;
    data.dwData = 1;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = payload.data();
    EXPECT_EQ(::SendMessage(FindTopLevelWindow("Lectern"), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    EXPECT_EQ(received, payload);

    const HWND hwnd = wnd.m_hWnd;
    child.DestroyWindow();
    wnd.DestroyWindow();
    SetCaptionObserver(nullptr);
    const std::vector<std::pair<HWND, std::string>> expected = {{hwnd, "录课助手"}, {hwnd, "Lectern"}, {hwnd, ""}};
    EXPECT_EQ(published, expected) << "child windows publish nothing";
}

} // namespace
