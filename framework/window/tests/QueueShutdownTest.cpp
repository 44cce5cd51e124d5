#include "framework/window/GuiApplication.h"
#include "framework/window/PostedRecord.h"
#include "framework/window/tests/CountedRecord.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr UINT WM_RECORD = WM_USER + 1;

// The application's end is the queue's end: messages still waiting are never
// delivered, and the records they carry are freed. The test owns the
// application object, so it runs in a program of its own.
TEST(QueueShutdownTest, RecordsStillWaitingWhenTheApplicationEndsAreFreed)
{
    std::atomic<int> frees{0};
    HWND stale = nullptr;
    {
        static int argc = 1;
        static char name[] = "queue_shutdown";
        static char* argv[] = {name, nullptr};
        CGuiApplication application(argc, argv);
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
        stale = window.m_hWnd;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(PostRecord(stale, WM_RECORD, std::make_unique<CCountedRecord>(frees)));
        }
        std::thread worker([&] { EXPECT_TRUE(PostRecord(stale, WM_RECORD, std::make_unique<CCountedRecord>(frees))); });
        worker.join();
        // The event loop does not run again: the window closes with the program.
        window.DestroyWindow();
        ASSERT_EQ(frees.load(), 0) << "the records wait in the queue";
    }
    EXPECT_EQ(frees.load(), 4);
    // A worker that posts after the end has its record freed at once.
    std::thread late([&] { EXPECT_FALSE(PostRecord(stale, WM_RECORD, std::make_unique<CCountedRecord>(frees))); });
    late.join();
    EXPECT_EQ(frees.load(), 5);
}

} // namespace
