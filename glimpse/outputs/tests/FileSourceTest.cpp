// Playing a recording file: seeks and sections byte by byte, and the pacing
// of the play thread (real time, with tolerances).
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace recording_fixtures;
using namespace std::chrono_literals;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Keeps each record with the moment it arrived.
class TimedRender : public CollectRender
{
public:
    int Receive(CStreamBuffer* holder) override
    {
        {
            std::lock_guard lock(m_timesLock);
            m_times.push_back(SteadyClock::now());
        }
        return CollectRender::Receive(holder);
    }
    SteadyClock::time_point ArrivalOf(std::size_t index) const
    {
        std::lock_guard lock(m_timesLock);
        return m_times.at(index);
    }

private:
    mutable std::mutex m_timesLock;
    std::vector<SteadyClock::time_point> m_times;
};

// A frame every 100 ms from 0 to last: a key frame every 500 ms, one bitmap
// tagged with the frame's number, a frame end.
std::vector<Bytes> Frames(std::uint32_t lastMs)
{
    std::vector<Bytes> records;
    for (std::uint32_t t = 0; t <= lastMs; t += 100) {
        if (t % 500 == 0)
            records.push_back(KeyFrame(t));
        records.push_back(Bitmap(t, static_cast<std::uint8_t>(t / 100)));
        records.push_back(FrameEnd(t));
    }
    return records;
}

// A frame end made from another record's header, as a section's end is.
Bytes FrameEndFrom(const Bytes& record, std::uint32_t timeMs)
{
    Bytes end(record.begin(), record.begin() + RECORD_HEADER_SIZE);
    WriteLe16(end.data(), 2, 12);
    WriteLe32(end.data(), 8, RECORD_HEADER_SIZE);
    return WithTime(end, timeMs);
}

class FileSourceTest : public RecordLeakCheck
{
protected:
    // A source on a file of records (closed with mark, index and trailer),
    // initialised, with a timed render attached.
    void Open(const std::vector<Bytes>& records)
    {
        m_records = records;
        WriteBytes(m_folder.PathOf("play.qvx"), RecordingFile(records));
        m_source = std::make_unique<CFileSource>(m_folder.PathOf("play.qvx"), CMonotonicClock::Instance());
        m_source->SetOwner(&m_owner);
        m_source->AddRender(&m_render);
        m_render.Init();
        ASSERT_EQ(m_source->Init(), 1);
    }

    void TearDown() override
    {
        if (m_source) {
            m_source->Close();
            m_source->RemoveRender(&m_render);
            m_source.reset();
        }
        RecordLeakCheck::TearDown();
    }

    CTempTree m_folder;
    FakeOwner m_owner;
    TimedRender m_render;
    std::unique_ptr<CFileSource> m_source;
    std::vector<Bytes> m_records;
};

TEST_F(FileSourceTest, SeekDeliversTheCatchUpStampedWithTheTarget)
{
    Open(Frames(1000));
    m_source->SetPosition(0);
    EXPECT_EQ(m_render.Count(), 0u);
    EXPECT_EQ(m_source->GetPosition(), 0);

    m_source->SetPosition(700);
    const std::vector<Bytes> expected = {WithTime(KeyFrame(500), 700), WithTime(Bitmap(500, 5), 700),
                                         WithTime(Bitmap(600, 6), 700), FrameEnd(700)};
    EXPECT_EQ(m_render.Records(), expected);
    EXPECT_EQ(m_source->GetPosition(), 700);

    // Playing goes on with the first record at the target.
    ASSERT_EQ(m_source->Start(), 1);
    ASSERT_TRUE(m_render.WaitForCount(expected.size() + 1, 2s));
    EXPECT_EQ(m_render.Records()[expected.size()], Bitmap(700, 7));
    m_source->Stop();

    // Ignored outside 0 .. duration.
    const std::size_t before = m_render.Count();
    m_source->SetPosition(-1);
    m_source->SetPosition(1001);
    EXPECT_EQ(m_render.Count(), before);
}

TEST_F(FileSourceTest, SeekAtOrBeforeTheFirstKeyFrameChangesNothing)
{
    Open({Bitmap(0, 1), FrameEnd(0), KeyFrame(200), Bitmap(200, 2), FrameEnd(200), Bitmap(300, 3), FrameEnd(300)});
    m_source->SetPosition(100);
    m_source->SetPosition(200);
    EXPECT_EQ(m_render.Count(), 0u);
    EXPECT_EQ(m_source->GetPosition(), 0);
    // The next section starts at the file's start.
    ASSERT_EQ(m_source->PlaySection(0, 0), 1);
    EXPECT_EQ(m_render.Records().front(), Bitmap(0, 1));
}

TEST_F(FileSourceTest, SectionsJoinWithoutGaps)
{
    const std::vector<Bytes> frames = Frames(1000);
    Open(frames);
    ASSERT_EQ(m_source->PlaySection(0, 300), 1);
    std::vector<Bytes> expected(frames.begin(), frames.begin() + 9); // frames 0 .. 300
    expected.push_back(FrameEndFrom(Bitmap(400, 4), 300));
    EXPECT_EQ(m_render.Records(), expected);

    // 500 .. 800 after 300 ms of output: the catch-up from the key frame at
    // 0 carries 300, then times go on from 300.
    ASSERT_EQ(m_source->PlaySection(500, 800), 1);
    const auto records = m_render.Records();
    std::vector<Bytes> second(records.begin() + static_cast<std::ptrdiff_t>(expected.size()), records.end());
    std::vector<Bytes> want;
    for (const Bytes& record : frames) {
        const std::uint32_t t = TimeOf(record);
        if (t < 500 && TypeOf(record) != 12)
            want.push_back(WithTime(record, 300));
    }
    want.push_back(FrameEnd(300)); // the last frame end of the catch-up
    for (const Bytes& record : frames) {
        const std::uint32_t t = TimeOf(record);
        if (t >= 500 && t <= 800)
            want.push_back(WithTime(record, t - 500 + 300));
    }
    want.push_back(FrameEndFrom(Bitmap(900, 9), 600));
    EXPECT_EQ(second, want);
    EXPECT_LE(m_source->GetPosition(), 1000);
}

TEST_F(FileSourceTest, SectionRefusals)
{
    CFileSource unopened(m_folder.PathOf("none.qvx"), CMonotonicClock::Instance());
    unopened.SetOwner(&m_owner);
    EXPECT_EQ(unopened.PlaySection(0, 10), 0);
    EXPECT_EQ(m_owner.LastError(), "Must Init First !");

    Open(Frames(1000));
    for (auto [begin, end] : {std::pair{-1, 10}, {10, -1}, {20, 10}, {1001, 2000}}) {
        m_owner.SetLastError("");
        EXPECT_EQ(m_source->PlaySection(begin, end), 0);
        EXPECT_EQ(m_owner.LastError(), "Time Error, begintime must < endtime, endtime must < totaltime, ");
    }
    // Past the last record the file runs out.
    EXPECT_EQ(m_source->PlaySection(900, 5000), 0);
    EXPECT_EQ(m_owner.LastError(), "Read FAIL");

    ASSERT_EQ(m_source->Start(), 1);
    EXPECT_EQ(m_source->PlaySection(0, 100), 0);
    EXPECT_EQ(m_owner.LastError(), "Must Not Stated !");
}

TEST_F(FileSourceTest, InitStartPauseAndResumeTexts)
{
    CFileSource missing(m_folder.PathOf("none.qvx"), CMonotonicClock::Instance());
    missing.SetOwner(&m_owner);
    EXPECT_EQ(missing.Start(), 0);
    EXPECT_EQ(m_owner.LastError(), "没有初始化");
    EXPECT_EQ(missing.Pause(), 0);
    EXPECT_EQ(m_owner.LastError(), "没有初始化");
    EXPECT_EQ(missing.Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "无法打开文件");

    Bytes corrupt = RecordingFile(Frames(300));
    WriteLe32(corrupt.data(), corrupt.size() - 8, 5);
    WriteBytes(m_folder.PathOf("corrupt.qvx"), corrupt);
    CFileSource bad(m_folder.PathOf("corrupt.qvx"), CMonotonicClock::Instance());
    bad.SetOwner(&m_owner);
    EXPECT_EQ(bad.Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "初始化关键帧失败");
    EXPECT_EQ(bad.GetPosition(), 0);

    Open(Frames(300));
    EXPECT_EQ(m_source->Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "已经初始化");
    EXPECT_EQ(m_source->GetTotalLength(), 300);
    EXPECT_EQ(m_source->Resume(), 0);
    EXPECT_EQ(m_owner.LastError(), "不在暂停状态");
    EXPECT_EQ(m_source->Pause(), 1);
    EXPECT_EQ(m_source->Pause(), 0);
    EXPECT_EQ(m_owner.LastError(), "已经在暂停状态");
    // Paused before the start: nothing plays until Resume.
    ASSERT_EQ(m_source->Start(), 1);
    EXPECT_EQ(m_source->Start(), 0);
    EXPECT_EQ(m_owner.LastError(), "已经启动");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_render.Count(), 0u);
    EXPECT_EQ(m_source->Resume(), 1);
    EXPECT_TRUE(m_render.WaitForCount(1, 2s));
}

TEST_F(FileSourceTest, RateScalesThePace)
{
    struct Case
    {
        float rate;
        bool whilePlaying;
        std::uint32_t lastMs;
        std::size_t from;  // the record the measure starts at
        double expectedMs; // from there to the last data record
    };
    // Set while playing, the rate takes over from the record read last: the
    // frame at 100 (record 3) leaves at once, the rest at half speed.
    for (const Case c : {Case{2.0f, false, 1000, 0, 500}, Case{0.5f, true, 400, 3, 600}}) {
        SCOPED_TRACE(c.rate);
        const std::vector<Bytes> frames = Frames(c.lastMs);
        WriteBytes(m_folder.PathOf("rate.qvx"), RecordingFile(frames));
        TimedRender render;
        render.Init();
        CFileSource source(m_folder.PathOf("rate.qvx"), CMonotonicClock::Instance());
        source.AddRender(&render);
        ASSERT_EQ(source.Init(), 1);
        if (!c.whilePlaying)
            source.SetRate(c.rate);
        ASSERT_EQ(source.Start(), 1);
        if (c.whilePlaying) {
            ASSERT_TRUE(render.WaitForCount(3, 2s));
            source.SetRate(c.rate);
        }
        ASSERT_TRUE(render.WaitForCount(frames.size(), 5s));
        EXPECT_FLOAT_EQ(source.GetRate(), c.rate);
        const double tookMs =
            std::chrono::duration<double, std::milli>(render.ArrivalOf(frames.size() - 1) - render.ArrivalOf(c.from))
                .count();
        // Never early; late only by the machine's load.
        EXPECT_GE(tookMs, c.expectedMs - 15);
        EXPECT_LT(tookMs, c.expectedMs * 1.6);
        source.Close();
        source.RemoveRender(&render);
    }
    // Rates of 0 and below are ignored.
    Open(Frames(100));
    m_source->SetRate(0.0f);
    m_source->SetRate(-1.0f);
    EXPECT_FLOAT_EQ(m_source->GetRate(), 1.0f);
}

TEST_F(FileSourceTest, PauseHoldsRecordsAndResumeKeepsTheirSpacing)
{
    Open(Frames(600));
    ASSERT_EQ(m_source->Start(), 1);
    // Frames 0 and 100: key frame, then bitmap and frame end each.
    ASSERT_TRUE(m_render.WaitForCount(5, 2s));
    ASSERT_EQ(m_source->Pause(), 1);
    // A record waiting for its time when the pause comes leaves at once.
    std::this_thread::sleep_for(50ms);
    const std::size_t held = m_render.Count();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(m_render.Count(), held);

    const SteadyClock::time_point resumed = SteadyClock::now();
    ASSERT_EQ(m_source->Resume(), 1);
    ASSERT_TRUE(m_render.WaitForCount(held + 3, 2s));
    // Pacing goes on from the last record read: the next frame, 100 ms on
    // in the file, comes about 100 ms after the resume.
    const auto records = m_render.Records();
    std::size_t next = held;
    const std::uint32_t lastHeld = TimeOf(records[held - 1]);
    while (next < records.size() && TimeOf(records[next]) == lastHeld)
        ++next;
    ASSERT_TRUE(m_render.WaitForCount(next + 1, 2s));
    EXPECT_EQ(TimeOf(m_render.Records()[next]), lastHeld + 100);
    const double gapMs = std::chrono::duration<double, std::milli>(m_render.ArrivalOf(next) - resumed).count();
    EXPECT_GE(gapMs, 85);
    EXPECT_LT(gapMs, 250);
}

TEST_F(FileSourceTest, PlaysThroughTheClosingRecordsAndNeverReportsPastTheDuration)
{
    const std::vector<Bytes> frames = Frames(300);
    Open(frames);
    // A second section's times run past the file's duration; the position
    // does not.
    ASSERT_EQ(m_source->PlaySection(0, 200), 1);
    ASSERT_EQ(m_source->PlaySection(0, 200), 1);
    EXPECT_EQ(TimeOf(m_render.Records().back()), 400u);
    EXPECT_EQ(m_source->GetPosition(), 300);

    m_source->SetPosition(0);
    const std::size_t before = m_render.Count();
    ASSERT_EQ(m_source->Start(), 1);
    // The data, the closing mark and the index record.
    ASSERT_TRUE(m_render.WaitForCount(before + frames.size() + 2, 3s));
    const auto records = m_render.Records();
    EXPECT_EQ(records[before + frames.size()], ClosingMark(300));
    EXPECT_EQ(TypeOf(records.back()), 5);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_render.Count(), before + frames.size() + 2);
    EXPECT_EQ(m_source->GetPosition(), 300);
}

TEST_F(FileSourceTest, ABadRecordEndsPlayingThere)
{
    const std::vector<Bytes> frames = Frames(300);
    Bytes file = RecordingFile(frames);
    const std::size_t fifth = Concatenate({frames.begin(), frames.begin() + 4}).size();
    WriteLe32(file.data(), fifth + 8, 0x7FFFFFFF); // its length
    WriteBytes(m_folder.PathOf("broken.qvx"), file);
    CFileSource source(m_folder.PathOf("broken.qvx"), CMonotonicClock::Instance());
    CollectRender render;
    render.Init();
    source.AddRender(&render);
    ASSERT_EQ(source.Init(), 1);
    ASSERT_EQ(source.Start(), 1);
    ASSERT_TRUE(render.WaitForCount(4, 2s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(render.Count(), 4u);
    // A seek back plays up to it again.
    source.SetPosition(0);
    ASSERT_TRUE(render.WaitForCount(8, 2s));
    source.Close();
    source.RemoveRender(&render);
}

} // namespace
