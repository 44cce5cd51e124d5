// The session layer and its render and source on loopback: fan-out to every
// viewer, hellos, the join's application check, the record checks, and the
// limits that drop a misbehaving peer.
#include "glimpse/outputs/DPlayRender.h"
#include "glimpse/outputs/DPlaySource.h"
#include "glimpse/outputs/session/SessionPeer.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace recording_fixtures;

constexpr auto LIMIT = 5s;

SSessionSettings Loopback()
{
    SSessionSettings settings;
    settings.bindAddress = "127.0.0.1";
    return settings;
}

// Counts what a session peer reports.
class RecordingHandler : public ISessionHandler
{
public:
    void OnCreatePlayer(std::uint32_t) override { ++m_created; }
    void OnDestroyPlayer(std::uint32_t) override { ++m_destroyed; }
    void OnReceive(std::uint32_t, std::span<const std::uint8_t>) override { ++m_received; }

    std::atomic<int> m_created{0};
    std::atomic<int> m_destroyed{0};
    std::atomic<int> m_received{0};
};

Bytes Frame(const Bytes& payload)
{
    Bytes frame(4 + payload.size());
    WriteLe32(frame.data(), 0, static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    return frame;
}

// Joins the host at port as a raw peer; whether the host said yes.
bool RawJoin(CTestSocket& peer, std::uint16_t port, int receiveBuffer = 0)
{
    Bytes join(JOIN_REQUEST_SIZE);
    WriteLe32(join.data(), 0, SESSION_MAGIC);
    std::copy(GLIMPSE_SESSION_APP_ID.begin(), GLIMPSE_SESSION_APP_ID.end(), join.begin() + 4);
    if (!peer.Connect(port, receiveBuffer) || !peer.Send(Frame(join)))
        return false;
    const std::optional<Bytes> header = peer.ReadExactly(4, LIMIT);
    if (!header)
        return false;
    const std::optional<Bytes> reply = peer.ReadExactly(ReadLe32(header->data(), 0), LIMIT);
    return reply && reply->size() == JOIN_REPLY_FIXED_SIZE + GLIMPSE_SESSION_NAME.size() &&
           ReadLe32(reply->data(), 4) == JOIN_OK;
}

// The resident memory of this process, which hosts the session in these tests.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The largest resident growth over a baseline that sample() saw.
class CResidentPeak
{
public:
    void Sample() { m_peak = std::max(m_peak, ResidentBytes()); }
    std::size_t GrowthMb() const { return m_peak > m_base ? (m_peak - m_base) >> 20 : 0; }

private:
    std::size_t m_base = ResidentBytes();
    std::size_t m_peak = m_base;
};

// Sends as much of bytes as the socket takes now; false once the peer has
// closed the connection.
bool SendWhatFits(CTestSocket& peer, std::span<const std::uint8_t> bytes, std::size_t& sent)
{
    while (sent < bytes.size()) {
        const ssize_t count = ::send(peer.Fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

class SessionTest : public RecordLeakCheck
{
protected:
    struct Viewer
    {
        std::unique_ptr<CDPlaySource> source;
        CollectRender collect;
    };

    void TearDown() override
    {
        for (auto& viewer : m_viewers) {
            viewer->source->Close();
            viewer->source->RemoveRender(&viewer->collect);
        }
        m_viewers.clear();
        if (m_render) {
            m_render->Close();
            m_feed.RemoveRender(m_render.get());
            m_render.reset();
        }
        RecordLeakCheck::TearDown();
    }

    void Host()
    {
        m_render = std::make_unique<CDPlayRender>(0, Loopback());
        m_feed.SetOwner(&m_owner);
        m_feed.AddRender(m_render.get());
        ASSERT_EQ(m_render->Init(), 1) << m_owner.LastError();
    }

    Viewer& Join(std::uint16_t port)
    {
        auto viewer = std::make_unique<Viewer>();
        viewer->source = std::make_unique<CDPlaySource>("127.0.0.1", port);
        viewer->source->SetOwner(&m_owner);
        viewer->source->AddRender(&viewer->collect);
        viewer->collect.Init();
        m_viewers.push_back(std::move(viewer));
        return *m_viewers.back();
    }

    FakeOwner m_owner;
    ScriptSource m_feed;
    std::unique_ptr<CDPlayRender> m_render;
    std::vector<std::unique_ptr<Viewer>> m_viewers;
};

TEST_F(SessionTest, EveryViewerGetsEveryRecordOnceInOrder)
{
    Host();
    // Without viewers nothing goes out, and the render stays active.
    m_feed.DeliverRecord(Bitmap(5, 99));
    EXPECT_EQ(m_render->PlayerCount(), 1);
    EXPECT_EQ(m_render->IsActive(), 1);

    for (int i = 0; i < 2; ++i) {
        Viewer& viewer = Join(m_render->ListeningPort());
        ASSERT_EQ(viewer.source->Init(), 1) << m_owner.LastError();
        ASSERT_EQ(viewer.source->Start(), 1);
        // Each viewer's hello asks once for a key frame.
        ASSERT_TRUE(WaitFor([&] { return m_feed.RequestKeyFrameCount() == i + 1; }, LIMIT));
    }
    EXPECT_EQ(m_render->PlayerCount(), 3);

    std::vector<Bytes> sent;
    for (std::uint8_t tag = 1; tag <= 30; ++tag)
        sent.push_back(Bitmap(1000u + tag * 10u, tag));
    m_feed.DeliverAll(sent);
    for (auto& viewer : m_viewers) {
        ASSERT_TRUE(viewer->collect.WaitForCount(sent.size(), LIMIT));
        const std::vector<Bytes> got = viewer->collect.Records();
        ASSERT_EQ(got.size(), sent.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(WithTime(got[i], 0), WithTime(sent[i], 0)) << i;
            EXPECT_EQ(TimeOf(got[i]), i * 10) << i;
        }
    }

    // A key-frame request of a started viewer is another hello; a stopped
    // viewer still receives until Close.
    m_viewers[0]->source->RequestKeyFrame();
    EXPECT_TRUE(WaitFor([&] { return m_feed.RequestKeyFrameCount() == 3; }, LIMIT));
    m_viewers[1]->source->Stop();
    m_viewers[1]->source->RequestKeyFrame();
    m_feed.DeliverRecord(Bitmap(2000, 31));
    EXPECT_TRUE(m_viewers[1]->collect.WaitForCount(sent.size() + 1, LIMIT));
    EXPECT_EQ(m_feed.RequestKeyFrameCount(), 3);

    const auto before = std::chrono::steady_clock::now();
    m_render->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(m_render->PlayerCount(), 0);
}

TEST_F(SessionTest, JoinAndInitFailures)
{
    // A host of another application refuses the viewer.
    RecordingHandler handler;
    CSessionPeer other(Loopback());
    ASSERT_TRUE(other.Initialize(&handler));
    SessionAppId otherApplication = GLIMPSE_SESSION_APP_ID;
    otherApplication[15] ^= 1;
    ASSERT_TRUE(other.Host(otherApplication, "Other", 0));
    Viewer& refused = Join(other.ListeningPort());
    EXPECT_EQ(refused.source->Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "连接失败");
    EXPECT_EQ(other.RemotePlayerCount(), 0u);

    Viewer& badAddress = Join(1);
    EXPECT_EQ(badAddress.source->Start(), 0);
    EXPECT_EQ(m_owner.LastError(), "没有初始化");
    CDPlaySource unreadable("host.invalid", 28950);
    unreadable.SetOwner(&m_owner);
    EXPECT_EQ(unreadable.Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "地址错误");

    SSessionSettings failing = Loopback();
    failing.failProviderCheck = true;
    CDPlayRender render(0, failing);
    m_feed.SetOwner(&m_owner);
    m_feed.AddRender(&render);
    EXPECT_EQ(render.Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "初始化DPlay失败");
    m_feed.RemoveRender(&render);
}

TEST_F(SessionTest, MessagesThatFailTheRecordChecksAreDropped)
{
    RecordingHandler handler;
    CSessionPeer host(Loopback());
    ASSERT_TRUE(host.Initialize(&handler));
    ASSERT_TRUE(host.Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, 0));
    Viewer& viewer = Join(host.ListeningPort());
    ASSERT_EQ(viewer.source->Init(), 1);
    ASSERT_EQ(host.RemotePlayerCount(), 1u);

    Bytes longerField = Bitmap(10, 1);
    WriteLe32(longerField.data(), 8, static_cast<std::uint32_t>(longerField.size() + 4));
    longerField.resize(longerField.size() + 2);
    const Bytes hello{1, 0, 0, 0, 0, 0}; // another viewer's hello reaching a viewer
    const Bytes good = Bitmap(20, 2);
    for (const Bytes& message : {longerField, hello, good})
        host.SendToAll(message);
    ASSERT_TRUE(viewer.collect.WaitForCount(1, LIMIT));
    EXPECT_EQ(WithTime(viewer.collect.Records()[0], 0), WithTime(good, 0));
    EXPECT_EQ(viewer.source->DroppedRecords(), 2u);
    host.Close();
}

TEST_F(SessionTest, APeerThatStopsReadingOrSendsAnOversizedFrameIsDropped)
{
    RecordingHandler handler;
    SSessionSettings settings = Loopback();
    settings.maxQueuedBytes = 256 * 1024;
    CSessionPeer host(settings);
    ASSERT_TRUE(host.Initialize(&handler));
    ASSERT_TRUE(host.Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, 0));
    CTestSocket stalled, reading;
    ASSERT_TRUE(RawJoin(stalled, host.ListeningPort(), 4096));
    ASSERT_TRUE(WaitFor([&] { return host.RemotePlayerCount() == 1; }, LIMIT));

    const Bytes message(64 * 1024, 7);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (handler.m_destroyed == 0 && std::chrono::steady_clock::now() < deadline) {
        host.SendToAll(message);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(handler.m_destroyed, 1) << "dropped at the queue's cap";
    EXPECT_EQ(host.RemotePlayerCount(), 0u);
    EXPECT_TRUE(stalled.WaitForClose(LIMIT));

    ASSERT_TRUE(RawJoin(reading, host.ListeningPort()));
    ASSERT_TRUE(WaitFor([&] { return host.RemotePlayerCount() == 1; }, LIMIT));
    Bytes header(4);
    WriteLe32(header.data(), 0, static_cast<std::uint32_t>(MAX_FRAME_PAYLOAD + 1));
    reading.Send(header);
    EXPECT_TRUE(WaitFor([&] { return handler.m_destroyed == 2; }, LIMIT));
    EXPECT_TRUE(reading.WaitForClose(LIMIT));
    EXPECT_EQ(handler.m_received, 0);
    host.Close();
}

// Peers that connect and announce a frame just below the limit instead of
// their hello, then send most of it: the host must not buffer what they send.
TEST(SessionMemoryTest, HalfJoinedPeersDoNotGrowTheHost)
{
    constexpr int PEERS = 20;
    RecordingHandler handler;
    CSessionPeer host(Loopback());
    ASSERT_TRUE(host.Initialize(&handler));
    ASSERT_TRUE(host.Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, 0));
    Bytes frame(4 + MAX_FRAME_PAYLOAD - 1, 0x5A);
    WriteLe32(frame.data(), 0, static_cast<std::uint32_t>(MAX_FRAME_PAYLOAD));
    // After the peers' own buffer, which is not the host's.
    CResidentPeak peak;
    std::vector<CTestSocket> peers(PEERS);
    std::vector<std::size_t> sent(PEERS, 0);
    std::vector<bool> open(PEERS, true);
    for (CTestSocket& peer : peers)
        ASSERT_TRUE(peer.Connect(host.ListeningPort()));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool sending = true;
    while (sending && std::chrono::steady_clock::now() < deadline) {
        sending = false;
        for (int i = 0; i < PEERS; ++i) {
            if (open[i] && sent[i] < frame.size())
                open[i] = SendWhatFits(peers[i], frame, sent[i]);
            sending = sending || (open[i] && sent[i] < frame.size());
        }
        peak.Sample();
        std::this_thread::sleep_for(1ms);
    }
    peak.Sample();
    ::testing::Test::RecordProperty("ResidentGrowthMb", std::to_string(peak.GrowthMb()));
    EXPECT_LT(peak.GrowthMb(), 64u);
    for (CTestSocket& peer : peers)
        EXPECT_TRUE(peer.WaitForClose(LIMIT)) << "a frame that is no hello closes the connection";
    EXPECT_EQ(handler.m_created, 1);
    host.Close();
}

// Joined peers that never read while the host keeps sending: together their
// queues stay bounded and they are dropped.
TEST(SessionMemoryTest, JoinedPeersThatDoNotReadDoNotGrowTheHost)
{
    constexpr int PEERS = 20;
    RecordingHandler handler;
    CSessionPeer host(Loopback());
    ASSERT_TRUE(host.Initialize(&handler));
    ASSERT_TRUE(host.Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, 0));
    std::vector<CTestSocket> peers(PEERS);
    for (CTestSocket& peer : peers)
        ASSERT_TRUE(RawJoin(peer, host.ListeningPort(), 4096));
    ASSERT_TRUE(WaitFor([&] { return host.RemotePlayerCount() == PEERS; }, LIMIT));
    CResidentPeak peak;

    // Sends 1.5 times the default queue limit, enough for each peer's queue
    // to reach it.
    const Bytes message(64 * 1024, 7);
    const std::size_t messages = MAX_QUEUED_BYTES * 3 / 2 / message.size();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (std::size_t i = 0; i < messages && std::chrono::steady_clock::now() < deadline; ++i) {
        host.SendToAll(message);
        if (i % 16 == 0)
            peak.Sample();
    }
    EXPECT_TRUE(WaitFor([&] { return handler.m_destroyed == PEERS; }, LIMIT));
    peak.Sample();
    ::testing::Test::RecordProperty("ResidentGrowthMb", std::to_string(peak.GrowthMb()));
    EXPECT_LT(peak.GrowthMb(), 64u);
    host.Close();
}

// A session host on loopback with the given bounds, or null.
std::unique_ptr<CSessionPeer> StartHost(const SSessionSettings& settings, RecordingHandler& handler)
{
    auto host = std::make_unique<CSessionPeer>(settings);
    if (!host->Initialize(&handler) || !host->Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, 0))
        return nullptr;
    return host;
}

Bytes FrameHeader(std::uint32_t length)
{
    Bytes header(4);
    WriteLe32(header.data(), 0, length);
    return header;
}

TEST(SessionBoundsTest, ConnectionsMustJoinAtOnceAndWithTheJoinFrame)
{
    RecordingHandler handler;
    SSessionSettings patient = Loopback();
    patient.joinTimeout = 60s;
    const std::unique_ptr<CSessionPeer> host = StartHost(patient, handler);
    ASSERT_TRUE(host);
    // A first frame of any other length than the join request's closes the
    // connection as soon as its header is there.
    for (const std::uint32_t length : {0u, 19u, 21u, 4096u, static_cast<std::uint32_t>(MAX_FRAME_PAYLOAD)}) {
        CTestSocket peer;
        ASSERT_TRUE(peer.Connect(host->ListeningPort()));
        ASSERT_TRUE(peer.Send(FrameHeader(length)));
        EXPECT_TRUE(peer.WaitForClose(LIMIT)) << length;
    }

    SSessionSettings hasty = Loopback();
    hasty.joinTimeout = 300ms;
    const std::unique_ptr<CSessionPeer> quick = StartHost(hasty, handler);
    ASSERT_TRUE(quick);
    CTestSocket silent, partial, joined;
    ASSERT_TRUE(silent.Connect(quick->ListeningPort()));
    ASSERT_TRUE(partial.Connect(quick->ListeningPort()));
    ASSERT_TRUE(partial.Send(FrameHeader(JOIN_REQUEST_SIZE)));
    ASSERT_TRUE(RawJoin(joined, quick->ListeningPort()));
    EXPECT_TRUE(silent.WaitForClose(LIMIT));
    EXPECT_TRUE(partial.WaitForClose(LIMIT));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(quick->RemotePlayerCount(), 1u) << "the deadline is for joining only";
    EXPECT_EQ(handler.m_destroyed, 0);
}

TEST(SessionBoundsTest, TheHostKeepsAtMostItsCapOfConnections)
{
    RecordingHandler handler;
    SSessionSettings settings = Loopback();
    settings.maxPeers = 2;
    const std::unique_ptr<CSessionPeer> host = StartHost(settings, handler);
    ASSERT_TRUE(host);
    CTestSocket first, second, third;
    ASSERT_TRUE(RawJoin(first, host->ListeningPort()));
    ASSERT_TRUE(RawJoin(second, host->ListeningPort()));
    EXPECT_FALSE(RawJoin(third, host->ListeningPort()));
    EXPECT_TRUE(third.WaitForClose(LIMIT));
    EXPECT_EQ(host->RemotePlayerCount(), 2u);

    // A place that frees up can be taken again.
    first.Close();
    ASSERT_TRUE(WaitFor([&] { return host->RemotePlayerCount() == 1; }, LIMIT));
    CTestSocket later;
    EXPECT_TRUE(RawJoin(later, host->ListeningPort()));
    EXPECT_EQ(host->RemotePlayerCount(), 2u);
}

TEST(SessionBoundsTest, AStalledPeerIsDroppedBeforeOneThatReads)
{
    RecordingHandler handler;
    SSessionSettings settings = Loopback();
    settings.maxQueuedBytes = 1 << 20;
    const std::unique_ptr<CSessionPeer> host = StartHost(settings, handler);
    ASSERT_TRUE(host);
    CTestSocket stalled, reading;
    ASSERT_TRUE(RawJoin(stalled, host->ListeningPort(), 4096));
    ASSERT_TRUE(RawJoin(reading, host->ListeningPort()));
    ASSERT_TRUE(WaitFor([&] { return host->RemotePlayerCount() == 2; }, LIMIT));

    std::atomic<int> sent{0};
    std::atomic<int> read{0};
    std::atomic<bool> sending{true};
    std::thread reader([&] {
        while (sending || read < sent) {
            const std::optional<Bytes> header = reading.ReadExactly(4, LIMIT);
            if (!header || !reading.ReadExactly(ReadLe32(header->data(), 0), LIMIT))
                return;
            ++read;
        }
    });
    const Bytes message(64 * 1024, 9);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (handler.m_destroyed == 0 && std::chrono::steady_clock::now() < deadline) {
        host->SendToAll(message);
        ++sent;
        std::this_thread::sleep_for(5ms);
    }
    // A burst within the cap still reaches the reader.
    for (int i = 0; i < 4; ++i, ++sent)
        host->SendToAll(message);
    sending = false;
    reader.join();
    EXPECT_EQ(handler.m_destroyed, 1);
    EXPECT_TRUE(stalled.WaitForClose(LIMIT));
    EXPECT_EQ(host->RemotePlayerCount(), 1u) << "the reading peer stays";
    EXPECT_EQ(read, sent) << "and gets every message";
}

TEST(SessionBoundsTest, UnfinishedIncomingFramesAreCapped)
{
    RecordingHandler handler;
    SSessionSettings settings = Loopback();
    settings.maxIncomingBytes = 1 << 20;
    const std::unique_ptr<CSessionPeer> host = StartHost(settings, handler);
    ASSERT_TRUE(host);
    CTestSocket hoarding, talking;
    ASSERT_TRUE(RawJoin(hoarding, host->ListeningPort()));
    ASSERT_TRUE(RawJoin(talking, host->ListeningPort()));

    // Most of a 4 MiB frame that never ends.
    Bytes partial(4 + (2 << 20), 1);
    WriteLe32(partial.data(), 0, 4u << 20);
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (done < partial.size() && SendWhatFits(hoarding, partial, done) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(hoarding.WaitForClose(LIMIT));

    const Bytes message{1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(talking.Send(Frame(message)));
    EXPECT_TRUE(WaitFor([&] { return handler.m_received == 1; }, LIMIT));
    EXPECT_EQ(host->RemotePlayerCount(), 1u);
}

} // namespace
