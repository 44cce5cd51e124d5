// The UDP render and source on loopback against raw datagram peers, and the
// whole path from a recording through the band limiter, the render and the
// source.
#include "glimpse/outputs/UDPRender.h"
#include "glimpse/outputs/UDPSource.h"
#include "glimpse/outputs/ViewerDatagram.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"
#include "glimpse/outputs/tests/UdpPeers.h"

#include "glimpse/core/BandLimiter.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"
#include "glimpse/outputs/FileSource.h"

#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace recording_fixtures;

constexpr auto LIMIT = 5s;

Bytes Hello()
{
    const auto datagram = MakeViewerDatagram(VIEWER_HELLO);
    return Bytes(datagram.begin(), datagram.end());
}

Bytes Goodbye()
{
    const auto datagram = MakeViewerDatagram(VIEWER_GOODBYE);
    return Bytes(datagram.begin(), datagram.end());
}

Bytes ZeroTime(Bytes record)
{
    WriteLe32(record.data(), 20, 0);
    return record;
}

class UdpRenderTest : public RecordLeakCheck
{
protected:
    void SetUp() override
    {
        RecordLeakCheck::SetUp();
        SUDPRenderSettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.maxViewers = 2;
        m_render = std::make_unique<CUDPRender>(false, "", 0, 1, settings);
        m_source.SetOwner(&m_owner);
        m_source.AddRender(m_render.get());
        ASSERT_EQ(m_render->Init(), 1);
        ASSERT_NE(m_render->ListeningPort(), 0);
    }

    void TearDown() override
    {
        m_render->Close();
        m_source.RemoveRender(m_render.get());
        m_render.reset();
        RecordLeakCheck::TearDown();
    }

    void Say(CTestDatagramSocket& viewer, const Bytes& datagram)
    {
        ASSERT_TRUE(viewer.SendTo("127.0.0.1", m_render->ListeningPort(), datagram));
    }

    bool Listed(const CTestDatagramSocket& viewer)
    {
        for (const sockaddr_in& listed : m_render->Viewers()) {
            if (SameEndpoint(listed, viewer.Address()))
                return true;
        }
        return false;
    }

    // Says hello from a fresh marker viewer and waits until it is listed: the
    // datagrams sent before it have been handled.
    void Settle()
    {
        CTestDatagramSocket marker;
        Say(marker, Hello());
        ASSERT_TRUE(WaitFor([&] { return Listed(marker); }, LIMIT));
        Say(marker, Goodbye());
        ASSERT_TRUE(WaitFor([&] { return !Listed(marker); }, LIMIT));
    }

    FakeOwner m_owner;
    ScriptSource m_source;
    std::unique_ptr<CUDPRender> m_render;
};

TEST_F(UdpRenderTest, ViewerDatagramsKeepTheListAndAskForKeyFrames)
{
    CTestDatagramSocket a, stranger;
    Say(a, Hello());
    Say(a, Hello());
    ASSERT_TRUE(WaitFor([&] { return m_source.RequestKeyFrameCount() == 2; }, LIMIT));
    EXPECT_EQ(m_render->Viewers().size(), 1u) << "a viewer saying hello twice is listed once";

    const int requestsBefore = m_source.RequestKeyFrameCount();
    Say(stranger, Goodbye());                  // never said hello
    Say(stranger, Bytes{1, 0, 0, 0, 0, 0, 0}); // 7 bytes
    Say(stranger, Bytes{3, 0, 0, 0, 0, 0});    // another type
    Settle();
    EXPECT_EQ(m_render->Viewers().size(), 1u);
    EXPECT_TRUE(Listed(a));
    EXPECT_EQ(m_source.RequestKeyFrameCount(), requestsBefore + 1) << "only the marker's hello asked";

    Say(a, Goodbye());
    EXPECT_TRUE(WaitFor([&] { return m_render->Viewers().empty(); }, LIMIT));
}

TEST_F(UdpRenderTest, EveryListedViewerGetsEachRecordAndTheListIsCapped)
{
    CTestDatagramSocket a, b, c;
    Say(a, Hello());
    ASSERT_TRUE(WaitFor([&] { return Listed(a); }, LIMIT));
    Say(b, Hello());
    ASSERT_TRUE(WaitFor([&] { return Listed(b); }, LIMIT));
    // The list is full: a new address takes the place of the viewer heard
    // from longest ago.
    Say(c, Hello());
    ASSERT_TRUE(WaitFor([&] { return Listed(c); }, LIMIT));
    EXPECT_FALSE(Listed(a));
    // A listed viewer's hello makes it the most recent, so the next new
    // address replaces the other one.
    Say(b, Hello());
    Say(a, Hello());
    ASSERT_TRUE(WaitFor([&] { return m_source.RequestKeyFrameCount() == 5; }, LIMIT));
    ASSERT_EQ(m_render->Viewers().size(), 2u);
    EXPECT_TRUE(SameEndpoint(m_render->Viewers()[0], b.Address()));
    EXPECT_TRUE(SameEndpoint(m_render->Viewers()[1], a.Address()));
    EXPECT_FALSE(Listed(c));

    // A record too long for a datagram goes nowhere and removes no viewer.
    const Bytes huge =
        MakeBitmapRecord({WIDTH, HEIGHT, 5}, 32, BitmapEncoding::Raw, {0, 0, 1, 1}, Bytes(CUDPRender::MAX_DATAGRAM, 7));
    const Bytes record = Bitmap(10, 3);
    m_source.DeliverAll({huge, record});
    for (CTestDatagramSocket* viewer : {&a, &b}) {
        const auto got = viewer->Receive(LIMIT);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->first, record);
    }
    EXPECT_FALSE(c.Receive(300ms).has_value());
    EXPECT_EQ(m_render->Viewers().size(), 2u);
}

TEST(UdpRenderOpenTest, AnUnreadableGroupFailsInit)
{
    FakeOwner owner;
    ScriptSource source;
    source.SetOwner(&owner);
    CUDPRender render(true, "not-a-group", 28911, 1, {"127.0.0.1"});
    source.AddRender(&render);
    EXPECT_EQ(render.Init(), 0);
    EXPECT_EQ(owner.LastError(), "设置Socket选项失败");
    EXPECT_EQ(render.Running(), 0);
    source.RemoveRender(&render);
}

// The source against a raw render on loopback.
class UdpSourceTest : public RecordLeakCheck
{
protected:
    void TearDown() override
    {
        if (m_source) {
            m_source->Close();
            m_source->RemoveRender(&m_collect);
            m_source.reset();
        }
        RecordLeakCheck::TearDown();
    }

    // Init while the raw render answers the hello with first (nothing when
    // empty); the hello's sender is kept as the viewer's address.
    int InitAgainst(const Bytes& first)
    {
        SUDPSourceSettings settings;
        settings.firstDatagramTimeout = 1s;
        m_source = std::make_unique<CUDPSource>(false, "127.0.0.1", "", m_render.Port(), "", settings);
        m_source->SetOwner(&m_owner);
        m_source->AddRender(&m_collect);
        m_collect.Init();
        std::future<int> init = std::async(std::launch::async, [&] { return m_source->Init(); });
        const auto hello = m_render.Receive(LIMIT);
        EXPECT_TRUE(hello.has_value());
        if (hello) {
            EXPECT_EQ(hello->first, Hello());
            m_viewer = hello->second;
            if (!first.empty())
                m_render.SendTo(m_viewer, first);
        }
        return init.get();
    }

    FakeOwner m_owner;
    CollectRender m_collect;
    CTestDatagramSocket m_render;
    sockaddr_in m_viewer{};
    std::unique_ptr<CUDPSource> m_source;
};

TEST_F(UdpSourceTest, APackIsTakenApartAndBadDatagramsAreDropped)
{
    ASSERT_EQ(InitAgainst(Bitmap(900, 9)), 1) << m_owner.LastError();
    ASSERT_EQ(m_source->Start(), 1);

    const std::vector<Bytes> inner{Bitmap(1000, 1), FrameEnd(1040), Bitmap(1080, 2)};
    std::vector<std::span<const std::uint8_t>> spans(inner.begin(), inner.end());
    const Bytes pack = MakePackRecord(1000, spans);
    Bytes wrongLength = Bitmap(1100, 4);
    WriteLe32(wrongLength.data(), 8, static_cast<std::uint32_t>(wrongLength.size() + 1));
    Bytes wrongMarker = Bitmap(1100, 5);
    wrongMarker[0] = 2;
    const Bytes alone = Bitmap(1200, 6);
    for (const Bytes& datagram : {Bytes(7, 1), Bytes(20, 0), wrongLength, wrongMarker, pack, alone})
        ASSERT_TRUE(m_render.SendTo(m_viewer, datagram));

    ASSERT_TRUE(m_collect.WaitForCount(4, LIMIT));
    const std::vector<Bytes> got = m_collect.Records();
    ASSERT_EQ(got.size(), 4u);
    // The first datagram was the proof of the stream, not delivered.
    const std::vector<std::uint32_t> times{0, 40, 80, 200};
    const std::vector<Bytes> expected{inner[0], inner[1], inner[2], alone};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(TimeOf(got[i]), times[i]) << i;
        EXPECT_EQ(ZeroTime(got[i]), ZeroTime(expected[i])) << i;
    }
    EXPECT_EQ(m_source->DroppedDatagrams(), 4u);

    // A key-frame request says hello again; Stop says goodbye.
    m_source->RequestKeyFrame();
    const auto again = m_render.Receive(LIMIT);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->first, Hello());
    m_source->Stop();
    const auto goodbye = m_render.Receive(LIMIT);
    ASSERT_TRUE(goodbye.has_value());
    EXPECT_EQ(goodbye->first, Goodbye());
    // The stop event stays set: a new Start receives nothing.
    ASSERT_EQ(m_source->Start(), 1);
    m_render.SendTo(m_viewer, Bitmap(1300, 7));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_collect.Count(), 4u);
}

TEST_F(UdpSourceTest, AFirstDatagramTooShortOrMissingFailsInit)
{
    EXPECT_EQ(InitAgainst(Bytes(20, 1)), 0);
    EXPECT_EQ(m_owner.LastError(), "无法接收到桌面数据");
    m_source->RemoveRender(&m_collect);
    m_source.reset();
    EXPECT_EQ(InitAgainst({}), 0);
    EXPECT_EQ(m_owner.LastError(), "无法接收到桌面数据");
    EXPECT_EQ(m_source->State() & SOURCE_STATE_INITIALISED, 0);
}

// A recording played through the band limiter's packs, the render and the
// source arrives whole and in order, less the records of the first
// datagram, which only proves that the stream flows.
TEST(UdpPathTest, ARecordingArrivesInOrderThroughPacks)
{
    CTempTree folder;
    std::vector<Bytes> records{KeyFrame(0)};
    for (std::uint8_t i = 1; i <= 10; ++i)
        records.push_back(Bitmap(i * 60u, i));
    records.push_back(FrameEnd(700));
    WriteBytes(folder.PathOf("clip.rec"), RecordingFile(records));
    // What the file source delivers: every record of the file, the closing
    // mark and the index record included.
    const Bytes file = ReadBytes(folder.PathOf("clip.rec"));
    std::vector<Bytes> sent;
    for (std::size_t offset = 0; offset + 8 < file.size();) {
        const std::uint32_t length = ReadLe32(file.data(), offset + 8);
        sent.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(offset),
                          file.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    }

    FakeOwner owner;
    CFileSource player(folder.PathOf("clip.rec"), CMonotonicClock::Instance());
    CBandLimiter limiter(100000, 20, 0, true);
    SUDPRenderSettings renderSettings;
    renderSettings.bindAddress = "127.0.0.1";
    CUDPRender render(false, "", 0, 1, renderSettings);
    player.SetOwner(&owner);
    player.AddRender(&limiter);
    limiter.AddRender(&render);
    ASSERT_EQ(player.Init(), 1);
    ASSERT_EQ(limiter.Init(), 1);
    ASSERT_EQ(render.Init(), 1);

    CUDPSource viewer(false, "127.0.0.1", "", render.ListeningPort(), "");
    CollectRender collect;
    viewer.SetOwner(&owner);
    viewer.AddRender(&collect);
    collect.Init();
    std::future<int> init = std::async(std::launch::async, [&] { return viewer.Init(); });
    ASSERT_TRUE(WaitFor([&] { return render.Viewers().size() == 1; }, LIMIT));
    ASSERT_EQ(player.Start(), 1);
    ASSERT_EQ(init.get(), 1) << owner.LastError();
    ASSERT_EQ(viewer.Start(), 1);

    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<Bytes> got = collect.Records();
            return !got.empty() && ZeroTime(got.back()) == ZeroTime(sent.back());
        },
        10s));
    const std::vector<Bytes> got = collect.Records();
    ASSERT_GE(got.size(), sent.size() - 2) << "at most the first datagram's records are missing";
    const std::size_t skipped = sent.size() - got.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(ZeroTime(got[i]), ZeroTime(sent[skipped + i])) << i;
    EXPECT_EQ(TimeOf(got.front()), 0u);
    EXPECT_EQ(viewer.DroppedDatagrams(), 0u);
    EXPECT_EQ(viewer.DroppedRecords(), 0u);

    viewer.Close();
    viewer.RemoveRender(&collect);
    player.Close();
    limiter.Close();
    render.Close();
    limiter.RemoveRender(&render);
    player.RemoveRender(&limiter);
}

} // namespace
