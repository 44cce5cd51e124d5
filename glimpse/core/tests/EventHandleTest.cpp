#include "glimpse/core/EventHandle.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"

#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const RecordFrame FRAME{800, 600, 1234};

Bytes Cursor(std::int16_t x)
{
    CursorShape shape;
    shape.x = x;
    shape.flags = 0x02;
    const Bytes image{1, 2, 3};
    return MakeCursorRecord(FRAME, shape, image);
}

Bytes Bitmap()
{
    const Bytes pixel{1, 2, 3, 0};
    return MakeBitmapRecord(FRAME, 32, BitmapEncoding::Raw, {0, 0, 1, 1}, pixel);
}

Bytes Truncated(Bytes record)
{
    record.resize(RECORD_HEADER_SIZE + 4); // the length field still claims the whole record
    return record;
}

using EventHandleTest = RecordLeakCheck;

TEST_F(EventHandleTest, PostsOneCountedMessagePerCursorAndCustomEventRecord)
{
    FakeOwner owner;
    ScriptSource source;
    source.SetOwner(&owner);
    CEventHandle handle;
    EXPECT_EQ(handle.Kind(), RENDER_KIND_EVENT_HANDLE);
    source.AddRender(&handle);
    ASSERT_EQ(handle.Init(), 1);

    const std::vector<Bytes> records = {
        Cursor(10),
        Bitmap(),
        MakeCustomEventRecord(FRAME, 0, "标题"),
        MakeKeyFrameRecord(FRAME),
        MakeFrameEndRecord(FRAME),
        MakeNoChangeRecord(FRAME),
        Truncated(Cursor(30)),
        Cursor(20),
    };
    source.DeliverAll(records);

    const auto messages = owner.Messages();
    ASSERT_EQ(messages.size(), 3u);
    const std::uint32_t expectedMessages[] = {WM_GLIMPSE_MOUSEEVENT, WM_GLIMPSE_CUSTOMEVENT, WM_GLIMPSE_MOUSEEVENT};
    const Bytes* expectedRecords[] = {&records[0], &records[2], &records[7]};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].message, expectedMessages[i]);
        EXPECT_EQ(messages[i].lParam, 0);
        CStreamBuffer* holder = CStreamBuffer::FromPosted(messages[i].wParam);
        EXPECT_EQ(holder->RefCount(), 1) << "the message carries the only reference left";
        const auto block = holder->Record();
        EXPECT_EQ(Bytes(block->Bytes().begin(), block->Bytes().end()), *expectedRecords[i]);
    }
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 3);

    // The control's thread handles the messages and releases each reference.
    int handled = 0;
    owner.Dispatch([&](const FakeOwner::Posted&) { ++handled; });
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
}

TEST_F(EventHandleTest, AFailedPostReleasesTheReferenceAtOnce)
{
    FakeOwner owner;
    owner.SetPostsFail(true);
    ScriptSource source;
    source.SetOwner(&owner);
    CEventHandle handle;
    source.AddRender(&handle);
    handle.Init();
    source.DeliverAll({Cursor(1), MakeCustomEventRecord(FRAME, 3, "x")});
    EXPECT_EQ(owner.FailedPostCount(), 2u);
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);

    // Without an owner there is nowhere to post: nothing is taken.
    source.RemoveRender(&handle);
    ScriptSource orphan;
    orphan.AddRender(&handle);
    orphan.DeliverRecord(Cursor(2));
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
    handle.Close();
    EXPECT_EQ(handle.Running(), 0);
}

} // namespace
