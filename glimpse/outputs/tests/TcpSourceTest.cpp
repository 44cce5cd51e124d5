// The TCP source against a raw-socket server on loopback: the connect
// handshake and its failure texts, receiving, pausing and lost connections.
#include "glimpse/outputs/TCPSource.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto LIMIT = 5s;

class TcpSourceTest : public RecordLeakCheck
{
protected:
    void TearDown() override
    {
        DropSource();
        RecordLeakCheck::TearDown();
    }

    void MakeSource(std::string ip, std::uint16_t port, std::string_view password, bool control,
                    STCPSourceSettings settings = {})
    {
        settings.replyTimeout = 500ms;
        m_source = std::make_unique<CTCPSource>(std::move(ip), port, password, control, 3, settings);
        m_source->SetOwner(&m_owner);
        m_collect = std::make_unique<CollectRender>();
        m_source->AddRender(m_collect.get());
        m_collect->Init();
    }

    void DropSource()
    {
        if (!m_source)
            return;
        m_source->Close();
        m_source->RemoveRender(m_collect.get());
        m_source.reset();
    }

    // Init on its own thread while the test plays the server: accepts, reads
    // the request and answers with reply (nothing when empty).
    int InitAgainstServer(const Bytes& reply, Bytes* request = nullptr)
    {
        std::future<int> init = std::async(std::launch::async, [&] { return m_source->Init(); });
        std::optional<CTestSocket> accepted = m_listener.Accept(LIMIT);
        EXPECT_TRUE(accepted.has_value());
        if (accepted) {
            m_server = std::move(*accepted);
            std::optional<Bytes> got = m_server.ReadExactly(CONNECT_REQUEST_SIZE, LIMIT);
            EXPECT_TRUE(got.has_value());
            if (got && request)
                *request = *got;
            if (!reply.empty())
                m_server.Send(reply);
        }
        return init.get();
    }

    int NetErrors() const
    {
        int count = 0;
        for (const FakeOwner::Posted& posted : m_owner.Messages())
            count += posted.message == WM_GLIMPSE_NETERROR ? 1 : 0;
        return count;
    }

    static Bytes Frame(std::uint32_t timeMs) { return MakeFrameEndRecord({64, 48, timeMs}); }

    FakeOwner m_owner;
    std::unique_ptr<CollectRender> m_collect;
    CTestListener m_listener;
    CTestSocket m_server;
    std::unique_ptr<CTCPSource> m_source;
};

TEST_F(TcpSourceTest, ConnectFailuresGiveTheirTexts)
{
    std::uint16_t closedPort = 0;
    {
        CTestListener gone;
        closedPort = gone.Port();
    }
    MakeSource("127.0.0.1", closedPort, "", false);
    EXPECT_EQ(m_source->Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "连接服务器失败");
    DropSource();

    MakeSource("not an address", m_listener.Port(), "", false);
    EXPECT_EQ(m_source->Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "连接服务器失败");
    DropSource();

    struct Case
    {
        const char* name;
        Bytes reply;
        const char* text;
    };
    Bytes wrongType = MakeConnectReplyRecord(true, true);
    WriteLe16(wrongType.data(), 2, 12);
    Bytes wrongLength = MakeConnectReplyRecord(true, true);
    WriteLe32(wrongLength.data(), 8, 40);
    const Case cases[] = {
        {"no answer", {}, "服务器应答数据错误"},
        {"short answer", Bytes(20, 1), "服务器应答数据错误"},
        {"a 36-byte record of type 12", wrongType, "无法接收到服务器应答错误"},
        {"a reply with another length", wrongLength, "无法接收到服务器应答错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSource("127.0.0.1", m_listener.Port(), "", false);
        EXPECT_EQ(InitAgainstServer(c.reply), 0);
        EXPECT_EQ(m_owner.LastError(), c.text);
        EXPECT_EQ(m_source->State() & SOURCE_STATE_INITIALISED, 0);
        DropSource();
    }
}

// A listener on 127.0.0.1 whose accept queue is full, so a further connect
// gets no answer at all (the system drops its SYN).
class CSaturatedListener
{
public:
    CSaturatedListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 2; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            m_fillers.push_back(filler);
        }
        std::this_thread::sleep_for(100ms);
    }
    ~CSaturatedListener()
    {
        for (const int fd : m_fillers)
            ::close(fd);
        ::close(m_fd);
    }
    std::uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_fillers;
};

TEST_F(TcpSourceTest, ConnectToAServerThatNeverAnswersGivesUpWithinFiveSeconds)
{
    CSaturatedListener silent;
    ASSERT_NE(silent.Port(), 0);
    MakeSource("127.0.0.1", silent.Port(), "", false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_source->Init(), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_owner.LastError(), "连接服务器失败");
    EXPECT_GE(waited, 4s);
    EXPECT_LT(waited, 7s);
}

TEST_F(TcpSourceTest, RepliesSetTheWarningsAndTheStreamFlows)
{
    struct Case
    {
        const char* name;
        bool offered;
        bool accepted;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"password refused", true, false, 0, "密码错误"},
        {"control not offered", false, true, 0, "不允许远程控制"},
        {"control granted", true, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.SetLastError("");
        MakeSource("127.0.0.1", m_listener.Port(), "pw", true);
        Bytes request;
        EXPECT_EQ(InitAgainstServer(MakeConnectReplyRecord(c.offered, c.accepted), &request), c.result);
        EXPECT_EQ(m_owner.LastError(), c.text);
        EXPECT_NE(m_source->State() & SOURCE_STATE_INITIALISED, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 4)), "pw");
        EXPECT_EQ(ReadLe32(request.data(), 68), 3u);

        ASSERT_EQ(m_source->Start(), 1);
        m_server.Send(Frame(5000));
        m_server.Send(Frame(5040));
        ASSERT_TRUE(m_collect->WaitForCount(2, LIMIT));
        EXPECT_EQ(CRecordView(m_collect->Records()[0]).Header().timeMs, 0u);
        EXPECT_EQ(CRecordView(m_collect->Records()[1]).Header().timeMs, 40u);
        DropSource();
    }
}

TEST_F(TcpSourceTest, PasswordTravelsOnlyWhenControlIsAsked)
{
    MakeSource("127.0.0.1", m_listener.Port(), "pw", false);
    Bytes request;
    InitAgainstServer(MakeConnectReplyRecord(true, false), &request);
    EXPECT_EQ(Bytes(request.begin() + 4, request.begin() + 68), Bytes(64, 0));
    // Without control only key-frame requests go out.
    m_source->SendMessage(MakePointerEvent({POINTER_BUTTON_LEFT, 1, 1}));
    m_source->SendMessage(MakeKeyEvent(true, 'a'));
    m_source->RequestKeyFrame();
    EXPECT_EQ(m_server.ReadExactly(4, LIMIT), MakeBodilessMessage(ClientMessageType::KeyFrameRequest));
}

TEST_F(TcpSourceTest, PauseDropsRecordsAndResumeAsksForAKeyFrame)
{
    MakeSource("127.0.0.1", m_listener.Port(), "pw", true);
    ASSERT_EQ(InitAgainstServer(MakeConnectReplyRecord(true, true)), 1);
    ASSERT_EQ(m_source->Start(), 1);
    m_server.Send(Frame(700));
    ASSERT_TRUE(m_collect->WaitForCount(1, LIMIT));

    EXPECT_EQ(m_source->Pause(), 1);
    EXPECT_EQ(m_source->Pause(), 1);
    m_server.Send(Frame(800));
    // Resume's key-frame request follows everything the thread read before.
    const Bytes pointer = MakePointerEvent({POINTER_BUTTON_LEFT, 3, 4});
    m_source->SendMessage(pointer);
    EXPECT_EQ(m_server.ReadExactly(pointer.size(), LIMIT), pointer);
    ASSERT_TRUE(WaitFor([&] { return m_source->ReceivedRecords() == 2; }, LIMIT));
    EXPECT_EQ(m_source->Resume(), 1);
    EXPECT_EQ(m_server.ReadExactly(4, LIMIT), MakeBodilessMessage(ClientMessageType::KeyFrameRequest));
    EXPECT_EQ(m_source->Resume(), 1);
    EXPECT_FALSE(m_server.ReadExactly(1, 200ms).has_value());

    m_server.Send(Frame(900));
    ASSERT_TRUE(m_collect->WaitForCount(2, LIMIT));
    const auto records = m_collect->Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(CRecordView(records[0]).Header().timeMs, 0u);
    EXPECT_EQ(CRecordView(records[1]).Header().timeMs, 200u);
}

TEST_F(TcpSourceTest, LostConnectionAndBadLengthsPostOneNetError)
{
    struct Case
    {
        const char* name;
        std::uint32_t length; // 0: the server just closes
    };
    const Case cases[] = {{"connection closed", 0}, {"length below 28", 27}, {"length above the buffer", 393217}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.Dispatch();
        MakeSource("127.0.0.1", m_listener.Port(), "", false);
        InitAgainstServer(MakeConnectReplyRecord(false, true));
        ASSERT_EQ(m_source->Start(), 1);
        m_server.Send(Frame(1));
        if (c.length == 0) {
            m_server.Close();
        } else {
            Bytes bad = Frame(2);
            WriteLe32(bad.data(), 8, c.length);
            m_server.Send(bad);
        }
        EXPECT_TRUE(WaitFor([&] { return NetErrors() == 1; }, LIMIT));
        if (c.length != 0)
            EXPECT_TRUE(m_server.WaitForClose(LIMIT));
        m_source->Stop();
        m_source->Close();
        EXPECT_EQ(NetErrors(), 1);
        EXPECT_EQ(m_collect->Count(), 1u);
        DropSource();
        m_server.Close();
    }
}

TEST_F(TcpSourceTest, StopEndsQuietlyAndRecordsThatFailTheChecksAreDropped)
{
    MakeSource("127.0.0.1", m_listener.Port(), "", false);
    InitAgainstServer(MakeConnectReplyRecord(false, true));
    ASSERT_EQ(m_source->Start(), 1);
    Bytes badMarker = Frame(3);
    badMarker[0] = 2;
    Bytes shortBitmap = Frame(3);
    WriteLe16(shortBitmap.data(), 2, static_cast<std::uint16_t>(StreamRecordType::Bitmap));
    m_server.Send(badMarker);
    m_server.Send(shortBitmap);
    m_server.Send(Frame(4));
    ASSERT_TRUE(m_collect->WaitForCount(1, LIMIT));
    EXPECT_EQ(m_source->RefusedRecords(), 2u);
    m_source->Stop();
    EXPECT_EQ(NetErrors(), 0);
    // After Stop the connection is gone: a new Start ends at once.
    EXPECT_EQ(m_source->Start(), 1);
    m_source->Stop();
    EXPECT_EQ(NetErrors(), 0);
}

} // namespace
