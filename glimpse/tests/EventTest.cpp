// The capture control's events: records that reach its event handle and
// messages that workers post become events of _DGlimpseEvents on the
// control's own thread, and every posted payload is freed whatever happens
// to the control.
#include "glimpse/GlimpseIds.h"
#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/tests/ControlTestBed.h"

#include "framework/system/HeapText.h"
#include "framework/system/TextCodec.h"

#include <thread>

namespace {

std::vector<std::uint8_t> Cursor(std::uint32_t timeMs, std::int16_t x, std::int16_t y, std::uint16_t flags)
{
    CursorShape shape;
    shape.x = x;
    shape.y = y;
    shape.flags = flags;
    shape.width = 1;
    shape.height = 1;
    const std::uint8_t image[] = {0};
    return MakeCursorRecord(RecordFrame{640, 480, timeMs}, shape, image);
}

std::vector<std::uint8_t> CustomEvent(std::uint32_t timeMs, std::uint32_t type, const std::string& utf8)
{
    return MakeCustomEventRecord(RecordFrame{640, 480, timeMs}, type, CTextCodec::Utf8ToAnsi(utf8));
}

class EventTest : public ControlTestBed
{
protected:
    // A capture source with an event handle behind it, initialised.
    void BuildEventGraph()
    {
        ASSERT_EQ(CallI4("AddCaptureSource", CaptureSourceArgs12()), 0);
        ASSERT_EQ(CallI4("AddEventHandle", {CVariant(0)}), 2);
        ASSERT_EQ(CallI4("Init"), 0);
    }

    // Delivers the records on a worker thread, as the capture thread does.
    void DeliverFromWorker(const std::vector<std::vector<std::uint8_t>>& records)
    {
        std::thread worker([&] {
            for (const auto& record : records)
                m_source->DeliverRecord(record);
        });
        worker.join();
    }
};

TEST_F(EventTest, CursorAndCustomEventRecordsFireEventsOnTheControlsThread)
{
    MakeControl();
    CEventSink& sink = Advise();
    BuildEventGraph();
    DeliverFromWorker({
        Cursor(1200, 100, 50, 0x02),
        MakeKeyFrameRecord(RecordFrame{640, 480, 1210}),
        CustomEvent(1234, 3, "第一章 概述"),
        Cursor(1300, -5, 479, CURSOR_FLAG_HIDDEN),
        Cursor(1400, 7, 8, 0x02 | CURSOR_FLAG_HIDDEN | CURSOR_FLAG_COLOUR),
    });
    ASSERT_TRUE(PumpUntil([&] { return sink.Events.size() >= 4; }));
    PumpFor(20);

    const struct
    {
        DISPID id;
        std::vector<CVariant> args;
    } expected[] = {
        {DISPID_GLIMPSE_ONMOUSEEVENT,
         {CVariant(1200), CVariant(std::int16_t{100}), CVariant(std::int16_t{50}), CVariant(true), CVariant(false)}},
        {DISPID_GLIMPSE_ONCUSTOMEVENT, {CVariant(1234), CVariant(3), CVariant("第一章 概述")}},
        {DISPID_GLIMPSE_ONMOUSEEVENT,
         {CVariant(1300), CVariant(std::int16_t{-5}), CVariant(std::int16_t{479}), CVariant(false), CVariant(true)}},
        {DISPID_GLIMPSE_ONMOUSEEVENT,
         {CVariant(1400), CVariant(std::int16_t{7}), CVariant(std::int16_t{8}), CVariant(true), CVariant(true)}},
    };
    ASSERT_EQ(sink.Events.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sink.Events[i].id, expected[i].id);
        ASSERT_EQ(sink.Events[i].args.size(), expected[i].args.size());
        for (std::size_t a = 0; a < expected[i].args.size(); ++a) {
            EXPECT_EQ(sink.Events[i].args[a].Type(), expected[i].args[a].Type()) << "argument " << a;
            EXPECT_EQ(sink.Events[i].args[a], expected[i].args[a]) << "argument " << a;
        }
        EXPECT_EQ(sink.Events[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0) << "each message's reference was released";
    Call("Close");
}

TEST_F(EventTest, PostedNotificationsFireTheirEvents)
{
    MakeControl();
    CEventSink& sink = Advise();
    IGlimpseOwner& owner = *m_control;
    std::thread worker([&] {
        EXPECT_TRUE(owner.PostToControl(WM_GLIMPSE_DISPLAYSIZE, 1024, 768, nullptr));
        EXPECT_TRUE(owner.PostToControl(WM_GLIMPSE_RESERVED, 0, 0, nullptr));
        EXPECT_TRUE(owner.PostToControl(WM_GLIMPSE_NETERROR, 0, 0, nullptr));
        EXPECT_TRUE(
            owner.PostToControl(WM_GLIMPSE_FILETRANSFERDONE, MakeHeapText("/tmp/接收/课件.rec"), 0, &FreeHeapText));
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return sink.Events.size() >= 3; }));
    PumpFor(20);

    ASSERT_EQ(sink.Events.size(), 3u) << "the reserved message fires nothing";
    EXPECT_EQ(sink.Events[0].id, DISPID_GLIMPSE_ONDISPLAYSIZECHANGE);
    EXPECT_EQ(sink.Events[0].args, (std::vector<CVariant>{CVariant(std::int16_t{1024}), CVariant(std::int16_t{768})}));
    EXPECT_EQ(sink.Events[1].id, DISPID_GLIMPSE_ONNETERROR);
    EXPECT_EQ(sink.Events[1].args, std::vector<CVariant>{CVariant(0)});
    EXPECT_EQ(sink.Events[2].id, DISPID_GLIMPSE_ONFILETRANSFERCOMPLETED);
    EXPECT_EQ(sink.Events[2].args, (std::vector<CVariant>{CVariant("/tmp/接收/课件.rec"), CVariant(0)}));
    for (const auto& event : sink.Events)
        EXPECT_EQ(event.thread, std::this_thread::get_id());
}

TEST_F(EventTest, MessagesStillQueuedWhenTheControlGoesAreFreed)
{
    MakeControl();
    CEventSink& sink = Advise();
    BuildEventGraph();
    DeliverFromWorker({Cursor(1, 1, 1, 0), CustomEvent(2, 1, "标题"), Cursor(3, 3, 3, 0)});
    EXPECT_TRUE(m_control->PostToControl(WM_GLIMPSE_FILETRANSFERDONE, MakeHeapText("/tmp/a.rec"), 0, &FreeHeapText));
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 3) << "each waiting message holds its record";
    EXPECT_TRUE(sink.Events.empty());

    DestroyControl();
    PumpFor(20);
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
    EXPECT_EQ(CStreamBuffer::LiveRecords(), 0);
}

TEST_F(EventTest, AControlNeverActivatedFiresNothingAndFreesWhatIsPostedToIt)
{
    MakeControl(EActivation::Never);
    CEventSink& sink = Advise();
    BuildEventGraph();
    DeliverFromWorker({Cursor(1, 1, 1, 0), CustomEvent(2, 1, "标题")});
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0) << "the failed posts released their records at once";
    EXPECT_FALSE(m_control->PostToControl(WM_GLIMPSE_FILETRANSFERDONE, MakeHeapText("/tmp/a.rec"), 0, &FreeHeapText));
    PumpFor(20);
    EXPECT_TRUE(sink.Events.empty());

    // Its dispatch interface works all the same.
    EXPECT_EQ(CallI4("Start"), 0);
    EXPECT_EQ(CallI4("AddEventHandle", {CVariant(0)}), -1);
    EXPECT_EQ(LastError(), "已经有事件触发器");
    Call("Close");
}

} // namespace
