// Multicast in network namespaces that the tests make: with loop-back off the
// sending machine does not hear its own stream; across a veth pair a viewer
// receives it, and the sender filter keeps other senders out. The tests skip
// where namespaces cannot be made.
#include "glimpse/outputs/UDPRender.h"
#include "glimpse/outputs/UDPSource.h"
#include "glimpse/outputs/tests/NamespaceThread.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"
#include "glimpse/outputs/tests/UdpPeers.h"

#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace recording_fixtures;

constexpr const char* GROUP = "239.255.41.1";
constexpr std::uint16_t PORT = 28941;

// Feeds records into the render until init (running elsewhere) is done.
int FeedUntil(std::future<int>& init, ScriptSource& feed, std::uint8_t& tag)
{
    while (init.wait_for(50ms) != std::future_status::ready)
        feed.DeliverRecord(Bitmap(tag * 10u, tag)), ++tag;
    return init.get();
}

// Namespaces a (10.254.0.1) and b (10.254.0.2) joined by a veth pair that
// carries the multicast routes; false when they cannot be made.
bool JoinByVeth(CNamespaceThread& a, CNamespaceThread& b)
{
    return a.IsReady() && b.IsReady() &&
           a.Shell("ip link add va type veth peer name vb netns " + std::to_string(b.Tid())) &&
           a.Shell("ip link set lo up && ip addr add 10.254.0.1/24 dev va && ip link set va up && "
                   "ip route add 224.0.0.0/4 dev va") &&
           b.Shell("ip link set lo up && ip addr add 10.254.0.2/24 dev vb && ip link set vb up && "
                   "ip route add 224.0.0.0/4 dev vb");
}

class UdpMulticastTest : public RecordLeakCheck
{
protected:
    std::unique_ptr<CUDPSource> MakeSource(const std::string& sender, const std::string& localIp)
    {
        SUDPSourceSettings settings;
        settings.firstDatagramTimeout = 1500ms;
        auto source = std::make_unique<CUDPSource>(true, sender, GROUP, PORT, localIp, settings);
        source->SetOwner(&m_owner);
        return source;
    }

    std::future<int> InitIn(CNamespaceThread& space, CUDPSource& source)
    {
        return std::async(std::launch::async, [&] {
            int result = 0;
            space.Run([&] { result = source.Init(); });
            return result;
        });
    }

    FakeOwner m_owner;
    ScriptSource m_feed;
    std::uint8_t m_tag = 1;
};

TEST_F(UdpMulticastTest, WithLoopBackOffTheSendingMachineGetsNothing)
{
    CNamespaceThread space, peer;
    // The veth end is the sending machine's network card (on lo, what goes
    // out comes back in, loop-back or not).
    if (!JoinByVeth(space, peer))
        GTEST_SKIP() << "no network namespaces joined by a veth pair";
    CUDPRender render(true, GROUP, PORT, 1);
    m_feed.AddRender(&render);
    space.Run([&] { ASSERT_EQ(render.Init(), 1); });

    std::unique_ptr<CUDPSource> local = MakeSource("", "10.254.0.1");
    std::future<int> init = InitIn(space, *local);
    EXPECT_EQ(FeedUntil(init, m_feed, m_tag), 0);
    EXPECT_EQ(m_owner.LastError(), "无法接收到桌面数据");

    // The same group with loop-back on does arrive: the namespace carries it.
    std::unique_ptr<CTestDatagramSocket> looping;
    space.Run([&] { looping = std::make_unique<CTestDatagramSocket>("0.0.0.0"); });
    std::unique_ptr<CUDPSource> control = MakeSource("", "10.254.0.1");
    std::future<int> controlInit = InitIn(space, *control);
    while (controlInit.wait_for(50ms) != std::future_status::ready)
        looping->SendTo(GROUP, PORT, Bitmap(1, 1));
    EXPECT_EQ(controlInit.get(), 1) << m_owner.LastError();

    control->Close();
    local->Close();
    render.Close();
    m_feed.RemoveRender(&render);
}

TEST_F(UdpMulticastTest, AcrossAVethPairTheViewerReceivesFromItsSenderOnly)
{
    CNamespaceThread sending, viewing;
    if (!JoinByVeth(sending, viewing))
        GTEST_SKIP() << "no network namespaces joined by a veth pair";

    CUDPRender render(true, GROUP, PORT, 1);
    m_feed.AddRender(&render);
    sending.Run([&] { ASSERT_EQ(render.Init(), 1); });

    std::unique_ptr<CUDPSource> other = MakeSource("10.254.0.9", "10.254.0.2");
    std::future<int> otherInit = InitIn(viewing, *other);
    EXPECT_EQ(FeedUntil(otherInit, m_feed, m_tag), 0) << "another sender's stream is filtered out";
    EXPECT_EQ(m_owner.LastError(), "无法接收到桌面数据");
    EXPECT_GT(other->DroppedDatagrams(), 0u) << "the stream did reach the viewer's machine";

    std::unique_ptr<CUDPSource> viewer = MakeSource("10.254.0.1", "10.254.0.2");
    CollectRender collect;
    viewer->AddRender(&collect);
    collect.Init();
    std::future<int> init = InitIn(viewing, *viewer);
    ASSERT_EQ(FeedUntil(init, m_feed, m_tag), 1) << m_owner.LastError();
    ASSERT_EQ(viewer->Start(), 1);
    const std::uint8_t firstTag = m_tag;
    for (int i = 0; i < 5; ++i)
        m_feed.DeliverRecord(Bitmap(m_tag * 10u, m_tag)), ++m_tag;
    // Records fed while Init waited may come first; the five fed after Start
    // follow them whole and in order.
    const auto tagOf = [](const Bytes& record) { return record[BITMAP_DATA_OFFSET]; };
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<Bytes> got = collect.Records();
            return !got.empty() && tagOf(got.back()) == static_cast<std::uint8_t>(firstTag + 4);
        },
        5s));
    std::vector<std::uint8_t> tags;
    for (const Bytes& record : collect.Records()) {
        if (tagOf(record) >= firstTag)
            tags.push_back(tagOf(record));
    }
    EXPECT_EQ(tags, (std::vector<std::uint8_t>{
                        firstTag, static_cast<std::uint8_t>(firstTag + 1), static_cast<std::uint8_t>(firstTag + 2),
                        static_cast<std::uint8_t>(firstTag + 3), static_cast<std::uint8_t>(firstTag + 4)}));

    viewer->Close();
    viewer->RemoveRender(&collect);
    other->Close();
    render.Close();
    m_feed.RemoveRender(&render);
}

} // namespace
