#include "trimmer/ui/RemoteCommandQueue.h"

#include "trimmer/ui/TrimmerMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using trimmer::CRemoteCommandQueue;

std::vector<UINT> Drain(CRemoteCommandQueue& queue)
{
    std::vector<UINT> taken;
    while (const auto command = queue.Take()) {
        taken.push_back(*command);
    }
    return taken;
}

TEST(RemoteCommandQueueTest, AFloodIsBoundedAndACloseOvertakesIt)
{
    CRemoteCommandQueue queue(trimmer::WM_TRIMMER_CLOSE, trimmer::TM_EXIT_CONFIRM);
    const UINT flood[] = {trimmer::TM_NEXT_SECOND, trimmer::TM_ZOOM_IN, trimmer::TM_PREV_SECOND, trimmer::TM_ZOOM_OUT};
    std::vector<UINT> kept;
    for (int i = 0; i < 10000; ++i) {
        const UINT command = flood[i % 4];
        if (queue.Add(command)) {
            kept.push_back(command);
        }
    }
    EXPECT_EQ(queue.Size(), CRemoteCommandQueue::MAX_WAITING);
    EXPECT_EQ(queue.TakeDroppedCount(), 10000 - CRemoteCommandQueue::MAX_WAITING);
    EXPECT_EQ(queue.TakeDroppedCount(), 0u);

    // Both closes are taken in; the newest ordinary commands make room.
    EXPECT_TRUE(queue.Add(trimmer::TM_EXIT_CONFIRM));
    EXPECT_TRUE(queue.Add(trimmer::WM_TRIMMER_CLOSE));
    EXPECT_EQ(queue.Size(), CRemoteCommandQueue::MAX_WAITING);
    std::vector<UINT> expected = {trimmer::TM_EXIT_CONFIRM, trimmer::WM_TRIMMER_CLOSE};
    expected.insert(expected.end(), kept.begin(), kept.end() - 2);
    EXPECT_EQ(Drain(queue), expected);
    EXPECT_TRUE(queue.Empty());
}

TEST(RemoteCommandQueueTest, AQueueFullOfClosesDropsFurtherCommands)
{
    CRemoteCommandQueue queue(trimmer::WM_TRIMMER_CLOSE, trimmer::TM_EXIT_CONFIRM);
    for (size_t i = 0; i < CRemoteCommandQueue::MAX_WAITING; ++i) {
        ASSERT_TRUE(queue.Add(trimmer::WM_TRIMMER_CLOSE));
    }
    EXPECT_FALSE(queue.Add(trimmer::TM_EXIT_CONFIRM));
    EXPECT_FALSE(queue.Add(trimmer::TM_NEXT_SECOND));
    EXPECT_EQ(queue.TakeDroppedCount(), 2u);
    EXPECT_EQ(Drain(queue), std::vector<UINT>(CRemoteCommandQueue::MAX_WAITING, trimmer::WM_TRIMMER_CLOSE));
}

} // namespace
