#include "glimpse/core/StreamBufferRef.h"

#include "glimpse/core/RecordQueue.h"
#include "glimpse/core/StreamRecord.h"

#include "glimpse/core/tests/support/RecordLeakCheck.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes NumberedRecord(std::uint32_t number)
{
    return MakeNoChangeRecord({640, 480, number});
}

std::uint32_t NumberOf(const CStreamBuffer& holder)
{
    return ReadRecordHeader(holder.Record()->Data()).timeMs;
}

using StreamBufferRefTest = RecordLeakCheck;

TEST_F(StreamBufferRefTest, EachHandleOwnsExactlyOneReference)
{
    CStreamBufferRef first = CStreamBufferRef::Adopt(CStreamBuffer::Create(NumberedRecord(1)));
    EXPECT_EQ(first->RefCount(), 1) << "adopting counts no reference of its own";

    CStreamBufferRef second = CStreamBufferRef::Share(first.Get());
    EXPECT_EQ(first->RefCount(), 2);

    CStreamBufferRef moved(std::move(second));
    EXPECT_FALSE(second);
    EXPECT_EQ(moved.Get(), first.Get());
    EXPECT_EQ(first->RefCount(), 2) << "a move hands the reference on without counting";

    // Assigning over a handle lets its old holder go.
    CStreamBufferRef other = CStreamBufferRef::Adopt(CStreamBuffer::Create(NumberedRecord(2)));
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 2);
    other = std::move(moved);
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 1);
    EXPECT_EQ(first->RefCount(), 2);

    // A self-move keeps the reference.
    CStreamBufferRef& alias = other;
    other = std::move(alias);
    EXPECT_EQ(first->RefCount(), 2);

    other.Reset();
    EXPECT_EQ(first->RefCount(), 1);

    // Detach hands the reference to the caller, who releases it.
    CStreamBuffer* bare = first.Detach();
    EXPECT_FALSE(first);
    EXPECT_EQ(bare->RefCount(), 1);
    bare->Release();
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);

    EXPECT_FALSE(CStreamBufferRef::Share(nullptr));
}

TEST_F(StreamBufferRefTest, QueueHandsOutItsOwnReferencesInOrder)
{
    CRecordQueue queue(3 * NumberedRecord(0).size());
    std::vector<CStreamBufferRef> produced;
    for (std::uint32_t number = 1; number <= 4; ++number) {
        produced.push_back(CStreamBufferRef::Adopt(CStreamBuffer::Create(NumberedRecord(number))));
        queue.Push(produced.back().Get());
    }
    ASSERT_EQ(queue.Count(), 3u) << "the fourth record passes the bound";
    EXPECT_EQ(produced[0]->RefCount(), 2);
    EXPECT_EQ(produced[3]->RefCount(), 1) << "a dropped record takes no reference";

    CStreamBufferRef popped = queue.PopFront();
    ASSERT_TRUE(popped);
    EXPECT_EQ(NumberOf(*popped), 1u);
    EXPECT_EQ(popped->RefCount(), 2) << "the queue's reference moved into the handle";
    popped.Reset();
    EXPECT_EQ(produced[0]->RefCount(), 1);

    queue.RemoveFront();
    EXPECT_EQ(produced[1]->RefCount(), 1);
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue.Bytes(), NumberedRecord(3).size());

    // What is still queued goes with the queue.
    produced.clear();
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 1);
    std::vector<CStreamBufferRef> rest = queue.TakeAll();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(NumberOf(*rest[0]), 3u);
    EXPECT_EQ(queue.Bytes(), 0u);
    EXPECT_FALSE(queue.PopFront());
}

TEST_F(StreamBufferRefTest, QueueReleasesWhatItHoldsWhenDestroyed)
{
    {
        CRecordQueue queue;
        for (std::uint32_t number = 1; number <= 3; ++number) {
            const CStreamBufferRef record = CStreamBufferRef::Adopt(CStreamBuffer::Create(NumberedRecord(number)));
            queue.Push(record.Get());
        }
        EXPECT_EQ(CStreamBuffer::LiveHolders(), 3);
    }
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
}

} // namespace
