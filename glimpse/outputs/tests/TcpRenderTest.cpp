// The TCP render on loopback with raw-socket viewers, a scripted source and
// a recording injector: who gets the stream, who gets control, and what
// happens to viewers that misbehave.
#include "glimpse/outputs/TCPRender.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/tests/RecordingInjector.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "glimpse/core/RecordView.h"
#include "glimpse/core/RecordingFile.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/core/tests/support/FakeClock.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto LIMIT = 5s;
constexpr auto QUIET = 300ms;

struct SReply
{
    bool offered = false;
    bool accepted = false;
};

// The largest step between neighbours of an ascending list.
template <typename T>
auto LargestGap(const std::vector<T>& times)
{
    decltype(T{} - T{}) largest{};
    for (std::size_t i = 1; i < times.size(); ++i)
        largest = std::max(largest, times[i] - times[i - 1]);
    return largest;
}

// The times of the records of a closed recording file, in file order.
std::vector<std::int64_t> RecordedTimes(const std::string& path)
{
    std::vector<std::int64_t> times;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return times;
    std::vector<std::uint8_t> record;
    for (std::int64_t position = 0; ReadRecordingRecord(file, position, record) == ERecordRead::Read &&
                                    CRecordView(record).Type() == static_cast<std::uint16_t>(StreamRecordType::Bitmap);
         position += static_cast<std::int64_t>(record.size()))
        times.push_back(CRecordView(record).Header().timeMs);
    std::fclose(file);
    return times;
}

// A thousand client sockets may need more than the usual 1,024 descriptors.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class TcpRenderTest : public RecordLeakCheck
{
protected:
    void TearDown() override
    {
        if (m_render) {
            m_source.RemoveRender(m_render.get());
            m_render->Close();
        }
        RecordLeakCheck::TearDown();
    }

    void StartRender(bool control, std::string_view password, std::int32_t port = 0)
    {
        m_settings.bindAddress = "127.0.0.1";
        m_render = std::make_unique<CTCPRender>(port, control, password, m_input, m_clock, &m_courseType, m_settings);
        m_source.SetOwner(&m_owner);
        m_source.AddRender(m_render.get());
        m_source.Init();
        m_initResult = m_render->Init();
    }

    CTestSocket Connect()
    {
        CTestSocket viewer;
        EXPECT_TRUE(viewer.Connect(m_render->ListeningPort()));
        return viewer;
    }

    // Sends a connect request, reads the reply and waits for the key-frame
    // request the render makes right after it (so the request is handled
    // completely).
    SReply Introduce(CTestSocket& viewer, std::string_view password, std::uint32_t courseType = 0)
    {
        const int before = m_source.RequestKeyFrameCount();
        EXPECT_TRUE(viewer.Send(MakeConnectRequest(password, courseType)));
        const std::optional<Bytes> reply = viewer.ReadRecord(LIMIT);
        EXPECT_TRUE(WaitFor([&] { return m_source.RequestKeyFrameCount() > before; }, LIMIT));
        if (!reply)
            return {};
        const auto fields = CRecordView(*reply).ConnectReply();
        EXPECT_TRUE(fields.has_value());
        return fields ? SReply{fields->controlOffered, fields->passwordAccepted} : SReply{};
    }

    // Everything a viewer sent before this has been dispatched once the key
    // frame it asks for arrives: the reactor reads one viewer in order.
    void Sync(CTestSocket& viewer)
    {
        const int before = m_source.RequestKeyFrameCount();
        ASSERT_TRUE(viewer.Send(MakeBodilessMessage(ClientMessageType::KeyFrameRequest)));
        ASSERT_TRUE(WaitFor([&] { return m_source.RequestKeyFrameCount() > before; }, LIMIT));
    }

    static Bytes Record(std::uint32_t timeMs, std::size_t extra = 0)
    {
        Bytes record = MakeKeyFrameRecord({64, 48, timeMs});
        if (extra > 0) {
            const Bytes data(extra, 0x5A);
            record = MakeBitmapRecord({64, 48, timeMs}, 32, BitmapEncoding::Raw, {0, 0, 1, 1}, data);
        }
        return record;
    }

    FakeOwner m_owner;
    FakeClock m_clock;
    ScriptSource m_source;
    std::shared_ptr<CRecordingInjector> m_input = std::make_shared<CRecordingInjector>();
    std::atomic<std::int32_t> m_courseType{0};
    STCPRenderSettings m_settings;
    std::unique_ptr<CTCPRender> m_render;
    int m_initResult = 0;
};

TEST_F(TcpRenderTest, ViewerWithoutConnectRequestGetsNothing)
{
    StartRender(false, "");
    ASSERT_EQ(m_initResult, 1);
    CTestSocket viewer = Connect();
    ASSERT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 1; }, LIMIT));
    m_source.DeliverRecord(Record(10));
    EXPECT_FALSE(viewer.ReadExactly(1, QUIET).has_value());
    EXPECT_EQ(m_render->IsActive(), 0);
    EXPECT_EQ(m_source.SetFeedBackChangedCount(), 0);
}

TEST_F(TcpRenderTest, TwoViewersGetTheStreamAndEachRequestAsksForAKeyFrame)
{
    StartRender(false, "");
    CTestSocket first = Connect();
    const SReply reply = Introduce(first, "", 2);
    EXPECT_FALSE(reply.offered);
    EXPECT_TRUE(reply.accepted);
    EXPECT_EQ(m_render->IsActive(), 1);
    EXPECT_TRUE(m_render->WantsFeedback());
    EXPECT_EQ(m_courseType.load(), 2);
    EXPECT_EQ(m_source.RequestKeyFrameCount(), 1);
    EXPECT_EQ(m_source.SetFeedBackChangedCount(), 1);

    CTestSocket second = Connect();
    Introduce(second, "", 7);
    EXPECT_EQ(m_source.RequestKeyFrameCount(), 2);
    EXPECT_EQ(m_source.SetFeedBackChangedCount(), 1);
    EXPECT_EQ(m_courseType.load(), 2); // only the first request publishes it

    const Bytes record = Record(40, 1000);
    m_source.DeliverRecord(record);
    EXPECT_EQ(first.ReadRecord(LIMIT), record);
    EXPECT_EQ(second.ReadRecord(LIMIT), record);
}

TEST_F(TcpRenderTest, ControlWithEmptyPasswordIsNotOffered)
{
    StartRender(true, "");
    m_owner.SetCaptureRect({0, 0, 640, 480});
    CTestSocket viewer = Connect();
    const SReply reply = Introduce(viewer, "anything");
    EXPECT_FALSE(reply.offered);
    EXPECT_TRUE(reply.accepted);
    viewer.Send(MakePointerEvent({POINTER_BUTTON_LEFT, 10, 10}));
    viewer.Send(MakeKeyEvent(true, 'a'));
    Sync(viewer);
    EXPECT_TRUE(m_input->Events().empty());
}

TEST_F(TcpRenderTest, OnlyTheRightPasswordControlsPointerAndKeys)
{
    StartRender(true, "secret");
    m_owner.SetCaptureRect({100, 50, 740, 530});
    CTestSocket right = Connect();
    CTestSocket wrong = Connect();
    const SReply rightReply = Introduce(right, "secret");
    EXPECT_TRUE(rightReply.offered);
    EXPECT_TRUE(rightReply.accepted);
    const SReply wrongReply = Introduce(wrong, "guess");
    EXPECT_TRUE(wrongReply.offered);
    EXPECT_FALSE(wrongReply.accepted);

    wrong.Send(MakePointerEvent({POINTER_BUTTON_LEFT, 300, 300}));
    wrong.Send(MakeKeyEvent(true, 'x'));
    Sync(wrong);
    EXPECT_TRUE(m_input->Events().empty());

    right.Send(MakePointerEvent({POINTER_BUTTON_LEFT, 10, 20}));
    right.Send(MakeKeyEvent(true, 0xFF8D));
    Sync(right);
    EXPECT_EQ(m_input->Events(), (std::vector<std::string>{"move 110,70", "button 1 down", "key 0x0D ext down"}));

    // A key-frame request of the controlling viewer only asks for a key frame.
    m_input->ClearEvents();
    Sync(right);
    EXPECT_TRUE(m_input->Events().empty());

    // A wrong password later on the same connection takes its grant away, and
    // a right one after that gives none back.
    EXPECT_FALSE(Introduce(right, "nope").accepted);
    EXPECT_FALSE(Introduce(right, "secret").accepted);
    right.Send(MakeKeyEvent(true, 'b'));
    Sync(right);
    EXPECT_TRUE(m_input->Events().empty());
}

TEST_F(TcpRenderTest, PointerIsIgnoredWithoutCaptureRectangle)
{
    StartRender(true, "secret");
    CTestSocket viewer = Connect();
    ASSERT_TRUE(Introduce(viewer, "secret").accepted);
    viewer.Send(MakePointerEvent({POINTER_BUTTON_LEFT, 10, 20}));
    viewer.Send(MakeKeyEvent(true, 0xFF52));
    Sync(viewer);
    EXPECT_EQ(m_input->Events(), (std::vector<std::string>{"key 0x26 ext down"}));
}

TEST_F(TcpRenderTest, MalformedMessageClosesOnlyThatViewer)
{
    StartRender(false, "");
    CTestSocket good = Connect();
    Introduce(good, "");
    struct Case
    {
        const char* name;
        std::uint16_t type;
        std::uint16_t length;
    };
    const Case cases[] = {{"longer than 72", 3, 73}, {"shorter than a header", 5, 3}, {"short pointer event", 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSocket bad = Connect();
        Introduce(bad, "");
        Bytes message(std::max<std::size_t>(c.length, 4), 0);
        message[0] = static_cast<std::uint8_t>(c.type);
        message[2] = static_cast<std::uint8_t>(c.length);
        bad.Send(message);
        EXPECT_TRUE(bad.WaitForClose(LIMIT));
        ASSERT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 1; }, LIMIT));
        const Bytes record = Record(5);
        m_source.DeliverRecord(record);
        EXPECT_EQ(good.ReadRecord(LIMIT), record);
    }
    EXPECT_EQ(m_render->IsActive(), 1);
}

TEST_F(TcpRenderTest, LastViewerLeavingMakesTheRenderInactive)
{
    StartRender(false, "");
    {
        CTestSocket first = Connect();
        CTestSocket second = Connect();
        Introduce(first, "");
        Introduce(second, "");
        ASSERT_TRUE(m_source.AnyRenderActive());
        first.Close();
        ASSERT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 1; }, LIMIT));
        EXPECT_EQ(m_render->IsActive(), 1);
    }
    ASSERT_TRUE(WaitFor([&] { return m_render->IsActive() == 0; }, LIMIT));
    EXPECT_FALSE(m_render->WantsFeedback());
    EXPECT_FALSE(m_source.AnyRenderActive());
    EXPECT_EQ(m_source.SetFeedBackChangedCount(), 2);
}

TEST_F(TcpRenderTest, ViewerThatStopsReadingIsDroppedWhileOthersGoOn)
{
    m_settings.sendQueueLimit = 1024 * 1024;
    StartRender(false, "");
    CTestSocket stalled;
    ASSERT_TRUE(stalled.Connect(m_render->ListeningPort(), 4096));
    Introduce(stalled, "");
    CTestSocket reader = Connect();
    Introduce(reader, "");

    constexpr int RECORDS = 40;
    std::atomic<int> received{0};
    std::thread readerThread([&] {
        for (int i = 0; i < RECORDS; ++i) {
            if (!reader.ReadRecord(LIMIT))
                return;
            ++received;
        }
    });
    // Paced by the reader, so only the stalled viewer falls a queue behind.
    for (int i = 0; i < RECORDS; ++i) {
        ASSERT_TRUE(WaitFor([&] { return received.load() >= i - 2; }, LIMIT));
        m_source.DeliverRecord(Record(static_cast<std::uint32_t>(i), 256 * 1024));
    }
    readerThread.join();
    EXPECT_EQ(received.load(), RECORDS);
    EXPECT_TRUE(stalled.WaitForClose(LIMIT));
    EXPECT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 1; }, LIMIT));
}

TEST_F(TcpRenderTest, NonReadersAndIdleConnectionsHoldUpNeitherViewerNorRecording)
{
    RaiseDescriptorLimit();
    CTempTree folder;
    const std::string path = folder.PathOf("screen.qvx");
    CFileWriter writer(path);
    m_source.AddRender(&writer);
    ASSERT_EQ(writer.Init(), 1);
    StartRender(false, "");
    CTestSocket honest = Connect();
    Introduce(honest, "");
    std::vector<CTestSocket> nonReaders(3);
    for (CTestSocket& nonReader : nonReaders) {
        ASSERT_TRUE(nonReader.Connect(m_render->ListeningPort(), 4096));
        Introduce(nonReader, "");
    }
    // Silent connections, all asked for at once: the system completes their
    // handshakes while the stream flows (the render may refuse most).
    std::vector<CTestSocket> idle(1000);
    for (CTestSocket& connection : idle)
        ASSERT_TRUE(connection.StartConnect(m_render->ListeningPort()));

    constexpr int RECORDS = 150;
    constexpr auto PERIOD = 20ms;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The viewer's arrivals between the start and the end of the stream.
    std::vector<Clock::time_point> viewerTimes{start};
    std::thread reader([&] {
        for (int i = 0; i < RECORDS; ++i) {
            if (!honest.ReadRecord(2s))
                return;
            viewerTimes.push_back(Clock::now());
        }
    });
    // Each record carries the time it was made (ms since the start): a
    // delivery held up shows as a gap in the recording.
    std::vector<std::int64_t> made;
    const auto sinceStart = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() + 1;
    };
    for (int i = 0; i < RECORDS && Clock::now() - start < 20s; ++i) {
        std::this_thread::sleep_until(start + i * PERIOD);
        made.push_back(sinceStart());
        m_source.DeliverRecord(Record(static_cast<std::uint32_t>(made.back()), 32 * 1024));
    }
    const auto finished = Clock::now();
    const std::int64_t finishedMs = sinceStart();
    reader.join();
    m_source.RemoveRender(&writer);
    writer.Close();

    EXPECT_EQ(viewerTimes.size(), static_cast<std::size_t>(RECORDS) + 1);
    viewerTimes.push_back(finished);
    std::sort(viewerTimes.begin(), viewerTimes.end());
    EXPECT_LE(LargestGap(viewerTimes), 1s);
    // The writer's times start at 0; moved back onto the stream's clock.
    std::vector<std::int64_t> recorded = RecordedTimes(path);
    EXPECT_EQ(recorded.size(), static_cast<std::size_t>(RECORDS));
    for (std::int64_t& time : recorded)
        time += made.front();
    recorded.push_back(finishedMs);
    std::sort(recorded.begin(), recorded.end());
    EXPECT_LE(LargestGap(recorded), 1000);
    EXPECT_LE(m_render->ViewerCount(), m_settings.maxConnections);
}

TEST_F(TcpRenderTest, ConnectionWithoutRequestIsClosedAtItsDeadline)
{
    m_settings.connectRequestTimeout = 1s;
    StartRender(false, "");
    CTestSocket silent = Connect();
    const auto connected = std::chrono::steady_clock::now();
    CTestSocket viewer = Connect();
    Introduce(viewer, "");
    EXPECT_TRUE(silent.WaitForClose(LIMIT));
    const auto waited = std::chrono::steady_clock::now() - connected;
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 3s);
    // The viewer that introduced itself in time stays.
    std::this_thread::sleep_for(500ms);
    const Bytes record = Record(5);
    m_source.DeliverRecord(record);
    EXPECT_EQ(viewer.ReadRecord(LIMIT), record);
    EXPECT_EQ(m_render->ViewerCount(), 1u);
}

TEST_F(TcpRenderTest, ConnectionsPastTheCapAreRefusedAtOnce)
{
    m_settings.maxConnections = 3;
    StartRender(false, "");
    CTestSocket viewer = Connect();
    Introduce(viewer, "");
    std::vector<CTestSocket> pending(2);
    for (CTestSocket& connection : pending)
        connection = Connect();
    ASSERT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 3; }, LIMIT));

    CTestSocket refused = Connect();
    EXPECT_TRUE(refused.WaitForClose(1s));
    EXPECT_EQ(m_render->ViewerCount(), 3u);

    pending[0].Close();
    ASSERT_TRUE(WaitFor([&] { return m_render->ViewerCount() == 2; }, LIMIT));
    CTestSocket later = Connect();
    EXPECT_TRUE(Introduce(later, "").accepted);
    const Bytes record = Record(9);
    m_source.DeliverRecord(record);
    EXPECT_EQ(later.ReadRecord(LIMIT), record);
}

TEST_F(TcpRenderTest, BusyPortFailsToStart)
{
    CTestListener busy;
    StartRender(false, "", busy.Port());
    EXPECT_EQ(m_initResult, 0);
    EXPECT_EQ(m_owner.LastError(), "启动失败");
    EXPECT_EQ(m_render->Running(), 0);
}

TEST_F(TcpRenderTest, RunOfWrongPasswordsLocksGrantsForAMinute)
{
    StartRender(true, "secret");
    for (int i = 0; i < 5; ++i) {
        CTestSocket guesser = Connect();
        EXPECT_FALSE(Introduce(guesser, "guess" + std::to_string(i)).accepted);
    }
    CTestSocket owner = Connect();
    EXPECT_FALSE(Introduce(owner, "secret").accepted);
    m_clock.Advance(60000);
    CTestSocket later = Connect();
    EXPECT_TRUE(Introduce(later, "secret").accepted);
}

} // namespace
