#include "glimpse/core/Render.h"
#include "glimpse/core/Source.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"

#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A no-change record whose time field carries a sequence number.
Bytes NumberedRecord(std::uint32_t number)
{
    return MakeNoChangeRecord({640, 480, number});
}

std::uint32_t NumberOf(const Bytes& record)
{
    return ReadRecordHeader(record.data()).timeMs;
}

// Writes "<name><number>" into one shared log for every record it receives.
class LogRender : public CRender
{
public:
    LogRender(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    int Init() override
    {
        m_running.store(1);
        return 1;
    }
    void Close() override { m_running.store(0); }
    int Receive(CStreamBuffer* holder) override
    {
        const auto block = holder->Record();
        m_log.push_back(m_name + std::to_string(ReadRecordHeader(block->Data()).timeMs));
        return 0;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Keeps every holder it receives until Drop.
class KeepRender : public CollectRender
{
public:
    ~KeepRender() override { Drop(); }
    int Receive(CStreamBuffer* holder) override
    {
        holder->AddRef();
        m_kept.push_back(holder);
        return CollectRender::Receive(holder);
    }
    void Drop()
    {
        for (CStreamBuffer* holder : m_kept)
            holder->Release();
        m_kept.clear();
    }

private:
    std::vector<CStreamBuffer*> m_kept;
};

using PipelineTest = RecordLeakCheck;

TEST_F(PipelineTest, DeliveryReachesRunningRendersInAttachOrder)
{
    std::vector<std::string> log;
    LogRender a("a", log), b("b", log), c("c", log);
    ScriptSource source;
    for (LogRender* render : {&a, &b, &c}) {
        source.AddRender(render);
        render->Init();
    }
    b.Close(); // attached but not running: skipped
    source.DeliverAll({NumberedRecord(1), NumberedRecord(2)});
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "a2", "c2"}));

    source.RemoveRender(&a);
    b.Init();
    source.DeliverRecord(NumberedRecord(3));
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "a2", "c2", "b3", "c3"})) << "others keep their order";
}

TEST_F(PipelineTest, RecordIsFreedWhenTheLastKeeperLetsGo)
{
    ScriptSource source;
    CollectRender stopped;
    source.AddRender(&stopped); // never initialised
    source.DeliverRecord(NumberedRecord(1));
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0) << "a source without running renders frees the record at once";
    EXPECT_EQ(CStreamBuffer::LiveRecords(), 0);
    EXPECT_EQ(stopped.Count(), 0u);

    KeepRender keeper;
    source.AddRender(&keeper);
    keeper.Init();
    source.DeliverRecord(NumberedRecord(2));
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 1) << "the keeper's reference keeps it";
    keeper.Drop();
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
}

TEST_F(PipelineTest, BorrowedRecordBytesAreNeverFreed)
{
    // Heap bytes of the test's own: if the pipeline freed them, the delete[]
    // below would free them twice and the allocator (or ASan) would abort.
    const Bytes record = NumberedRecord(7);
    auto* bytes = new std::uint8_t[record.size()];
    std::copy(record.begin(), record.end(), bytes);
    {
        ScriptSource source;
        CollectRender collect;
        source.AddRender(&collect);
        collect.Init();
        CStreamBuffer* holder = CStreamBuffer::CreateBorrowed({bytes, record.size()});
        EXPECT_FALSE(holder->OwnsData());
        source.Deliver(holder);
        ASSERT_EQ(collect.Count(), 1u);
        EXPECT_EQ(collect.Records()[0], record);
    }
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes));
    delete[] bytes;
}

TEST_F(PipelineTest, AddingTwiceAndRemovingAnUnknownRenderChangeNothing)
{
    FakeOwner owner;
    ScriptSource source;
    source.SetOwner(&owner);
    CollectRender attached, stranger;
    attached.Init();
    source.AddRender(&attached);
    source.AddRender(&attached);
    EXPECT_EQ(source.GetRenderCount(), 1);
    EXPECT_EQ(attached.GetSource(), &source);
    EXPECT_EQ(attached.GetOwner(), &owner);

    source.RemoveRender(&stranger);
    EXPECT_EQ(source.GetRenderCount(), 1);
    source.DeliverRecord(NumberedRecord(1));
    EXPECT_EQ(attached.Count(), 1u) << "added twice, received once";

    source.RemoveRender(&attached);
    EXPECT_EQ(source.GetRenderCount(), 0);
    EXPECT_EQ(attached.GetSource(), nullptr);
    EXPECT_EQ(attached.GetOwner(), nullptr);
}

TEST_F(PipelineTest, NodesReportErrorsThroughTheOwner)
{
    FakeOwner owner;
    ScriptSource source;
    CollectRender render;
    render.SetLastError("lost"); // detached: nowhere to go
    source.SetLastError("lost too");
    EXPECT_EQ(owner.LastError(), "");
    source.SetOwner(&owner);
    source.AddRender(&render);
    render.SetLastError("密码错误");
    EXPECT_EQ(owner.LastError(), "密码错误");
    source.SetLastError("启动失败");
    EXPECT_EQ(owner.LastError(), "启动失败");
}

TEST_F(PipelineTest, BaseSlotsKeepTheirDefaults)
{
    ScriptSource source;
    EXPECT_EQ(source.Pause(), 0);
    EXPECT_EQ(source.Resume(), 0);
    EXPECT_EQ(source.GetTotalLength(), 0);
    EXPECT_EQ(source.GetPosition(), 0);
    EXPECT_FLOAT_EQ(source.GetRate(), 1.0f);
    EXPECT_EQ(source.PlaySection(0, 1000), 0);
    CollectRender render;
    EXPECT_EQ(render.Kind(), RENDER_KIND_NONE);
    EXPECT_EQ(render.IsActive(), 0);
    render.Init();
    EXPECT_EQ(render.IsActive(), 1) << "IsActive is the running field";
}

// One row: the renders' flags and the elected flag before the election; the
// flags after it. A render's "active" decides IsActive.
struct RenderFlags
{
    bool wants;
    bool feedback;
    bool active;
};

struct ElectionCase
{
    const char* name;
    std::vector<RenderFlags> before;
    bool electedBefore;
    std::vector<bool> feedbackAfter;
    bool electedAfter;
    bool anyActiveAfter;
};

TEST_F(PipelineTest, FeedbackElection)
{
    const ElectionCase cases[] = {
        {"two wanting, none elected: the first in list order",
         {{true, false, true}, {true, false, true}},
         false,
         {true, false},
         true,
         true},
        {"the elected render was removed: the other wanting one",
         {{false, false, false}, {true, false, true}},
         true,
         {false, true},
         true,
         true},
        {"nobody wants feedback: cleared, though a render keeps its flag",
         {{false, true, true}, {false, false, false}},
         true,
         {true, false},
         false,
         true},
        {"not elected but a render already is the feedback render",
         {{true, false, false}, {true, true, false}},
         false,
         {false, true},
         true,
         false},
        {"elected, wanted and present: nothing changes",
         {{true, false, false}, {true, true, true}},
         true,
         {false, true},
         true,
         true},
        {"nobody wants, nobody elected", {{false, false, false}}, false, {false}, false, false},
        {"no renders at all, elected before", {}, true, {}, false, false},
    };
    for (const ElectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptSource source;
        std::vector<std::unique_ptr<CollectRender>> renders;
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            renders.push_back(std::make_unique<CollectRender>());
            source.AddRender(renders.back().get());
        }
        if (c.electedBefore) {
            // Reach the elected state through an election of a wanting render.
            CollectRender seed;
            seed.SetWantsFeedback(true);
            source.AddRender(&seed);
            source.SetFeedBackChanged();
            source.RemoveRender(&seed);
            ASSERT_TRUE(source.FeedbackElected());
        }
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            renders[i]->SetWantsFeedback(c.before[i].wants);
            renders[i]->SetFeedBack(c.before[i].feedback ? 1 : 0);
            renders[i]->SetActive(c.before[i].active);
        }
        source.SetFeedBackChanged();
        EXPECT_EQ(source.FeedbackElected(), c.electedAfter);
        EXPECT_EQ(source.AnyRenderActive(), c.anyActiveAfter);
        for (std::size_t i = 0; i < renders.size(); ++i)
            EXPECT_EQ(renders[i]->IsFeedback(), c.feedbackAfter[i]) << "render " << i;
    }
}

TEST_F(PipelineTest, RendersComeAndGoWhileAProducerDelivers)
{
    constexpr std::uint32_t RECORDS = 3000;
    FakeOwner owner;
    ScriptSource source;
    source.SetOwner(&owner);
    CollectRender steady;
    steady.SetWantsFeedback(true);
    steady.Init();
    source.AddRender(&steady);
    // Elected before the producer starts: a producer that finishes before the
    // first visitor comes must not leave the test without an election.
    source.SetFeedBackChanged();
    ASSERT_TRUE(steady.IsFeedback());

    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (std::uint32_t n = 0; n < RECORDS; ++n)
            source.DeliverRecord(NumberedRecord(n));
        done.store(true);
    });
    std::vector<std::unique_ptr<KeepRender>> visitors;
    while (!done.load()) {
        auto visitor = std::make_unique<KeepRender>();
        visitor->Init();
        visitor->SetWantsFeedback(visitors.size() % 2 == 0);
        source.AddRender(visitor.get());
        source.SetFeedBackChanged();
        source.RemoveRender(visitor.get());
        source.SetFeedBackChanged();
        visitors.push_back(std::move(visitor));
        std::this_thread::yield();
    }
    producer.join();

    const auto steadyRecords = steady.Records();
    ASSERT_EQ(steadyRecords.size(), RECORDS);
    for (std::uint32_t n = 0; n < RECORDS; ++n)
        ASSERT_EQ(NumberOf(steadyRecords[n]), n);
    for (const auto& visitor : visitors) {
        const auto records = visitor->Records();
        for (std::size_t i = 1; i < records.size(); ++i)
            ASSERT_EQ(NumberOf(records[i]), NumberOf(records[i - 1]) + 1) << "a visitor sees an unbroken run";
        visitor->Drop();
    }
    EXPECT_TRUE(steady.IsFeedback());
}

} // namespace
