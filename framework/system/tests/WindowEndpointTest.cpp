// The endpoint's defences against other programs of the same user: the
// accept list, the messages that can never be on it, the refusal log, and
// connections that never send their frame.
#include "framework/system/WindowEndpoint.h"
#include "framework/system/IpcSocket.h"
#include "framework/system/Process.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include "tests/support/TempTree.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TRIMMER_CLOSE = 0x1410;
// A private message of a program whose wParam is a heap record.
constexpr UINT WM_UPLOAD_PROGRESS = 0x1403;
constexpr LPARAM POINTER_LIKE = 0x4141414141;

std::string UniqueCaption(const std::string& base)
{
    return base + " " + std::to_string(::getpid());
}

// Collects the WARNING lines the endpoint writes about refusals.
class CRefusalLog : public google::LogSink
{
public:
    CRefusalLog() { google::AddLogSink(this); }
    ~CRefusalLog() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*, const char* message,
              size_t length) override
    {
        const std::string text(message, length);
        if (severity == google::GLOG_WARNING && text.find("refused message") != std::string::npos)
            Lines.push_back(text);
    }

    std::vector<std::string> Lines;
};

// Sends from a thread of its own, since this thread serves the endpoint.
EIpcResult SendWhileServing(const std::string& caption, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result = nullptr)
{
    EIpcResult outcome = EIpcResult::Failed;
    bool done = false;
    std::thread sender([&] {
        outcome = CRemoteWindow(caption).SendMessageTimeout(message, wParam, lParam, 3000, result);
        done = true;
    });
    RunEventLoopUntil([&] { return done; }, 5000);
    sender.join();
    return outcome;
}

class WindowEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(WindowEndpointTest, OnlyAcceptedMessagesReachTheReceiverAndTheRestAreRefusedBeforeIt)
{
    const std::string caption = UniqueCaption("accept list");
    CRecordingReceiver receiver;
    receiver.Reply = 1;
    CWindowEndpoint endpoint(caption, receiver);
    ASSERT_TRUE(endpoint.Accept(WM_COPYDATA));
    ASSERT_TRUE(endpoint.Accept(WM_TRIMMER_CLOSE));
    ASSERT_TRUE(endpoint.Accept(WM_COMMAND, [](WPARAM, LPARAM lParam) { return lParam == 0; }));
    ASSERT_TRUE(endpoint.Listen());

    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool arrives;
    };
    const Case cases[] = {
        {"WM_GETTEXT into an address", WM_GETTEXT, 1000, POINTER_LIKE, false},
        {"WM_SETTEXT from an address", WM_SETTEXT, 0, POINTER_LIKE, false},
        {"WM_SETTEXT clearing", WM_SETTEXT, 0, 0, false},
        {"WM_NOTIFY", WM_NOTIFY, 7, POINTER_LIKE, false},
        {"a heap record", WM_UPLOAD_PROGRESS, static_cast<WPARAM>(POINTER_LIKE), 0, false},
        {"WM_COMMAND with a number", WM_COMMAND, 4869, POINTER_LIKE, false},
        {"WM_COMMAND of a menu", WM_COMMAND, 4869, 0, true},
        {"an accepted private message", WM_TRIMMER_CLOSE, 0, 0, true},
    };
    std::vector<UINT> expected;
    std::uint64_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.Messages.clear();
        LRESULT result = 0;
        const EIpcResult sent = SendWhileServing(caption, c.message, c.wParam, c.lParam, &result);
        EXPECT_EQ(sent, c.arrives ? EIpcResult::Ok : EIpcResult::Refused);
        ASSERT_EQ(CRemoteWindow(caption).PostMessage(c.message, c.wParam, c.lParam), EIpcResult::Ok);
        refused += c.arrives ? 0 : 2;
        ASSERT_TRUE(RunEventLoopUntil(
            [&] { return endpoint.RefusedCount() == refused && receiver.Messages.size() == (c.arrives ? 2u : 0u); },
            3000));
        RunEventLoopFor(50);
        if (!c.arrives) {
            EXPECT_TRUE(receiver.Messages.empty());
            continue;
        }
        ASSERT_EQ(receiver.Messages.size(), 2u);
        EXPECT_EQ(receiver.Messages[0].Delivery, EMessageDelivery::Sent);
        EXPECT_EQ(receiver.Messages[1].Delivery, EMessageDelivery::Posted);
        for (const ReceivedMessage& got : receiver.Messages) {
            EXPECT_EQ(got.Message, c.message);
            EXPECT_EQ(got.WParam, c.wParam);
            EXPECT_EQ(got.LParam, c.lParam);
        }
    }

    // WM_COPYDATA is the one record that crosses, rebuilt on this side.
    receiver.Messages.clear();
    const std::string text = "C:/course/001/Flarebox/Data/";
    COPYDATASTRUCT data{0, static_cast<DWORD>(text.size() + 1), text.c_str()};
    EXPECT_EQ(SendWhileServing(caption, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), EIpcResult::Ok);
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].Bytes, text + '\0');
}

TEST_F(WindowEndpointTest, MessagesCarryingPointersCannotBeAccepted)
{
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(UniqueCaption("pointers"), receiver);
    ASSERT_TRUE(endpoint.DeclarePointerMessage(WM_UPLOAD_PROGRESS));

    struct Case
    {
        UINT message;
        const char* name;
    };
    const Case pointers[] = {
        {0x0001, "WM_CREATE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {0x002B, "WM_DRAWITEM"},
        {0x002C, "WM_MEASUREITEM"},
        {0x0030, "WM_SETFONT"},
        {0x0046, "WM_WINDOWPOSCHANGING"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {0x0083, "WM_NCCALCSIZE"},
        {0x0138, "WM_CTLCOLORSTATIC"},
        {0x0143, "CB_ADDSTRING"},
        {0x0189, "LB_GETTEXT"},
        {0x0216, "WM_MOVING"},
        {0x0219, "WM_DEVICECHANGE"},
        {WM_USER + 0x1C00 + 0x002B, "OCM_DRAWITEM"},
        {WM_USER + 0x3F00, "a private message of the window layer"},
        {WM_UPLOAD_PROGRESS, "a declared heap-record message"},
    };
    for (const Case& c : pointers) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(endpoint.Accept(c.message));
        EXPECT_FALSE(endpoint.Accept(c.message, [](WPARAM, LPARAM) { return true; }));
        EXPECT_FALSE(endpoint.Accepts(c.message, 0, 0));
    }

    // Plain messages can be accepted; one that is cannot become a pointer
    // message afterwards.
    for (UINT message : {WM_COPYDATA, WM_CLOSE, WM_COMMAND, WM_USER + 4, WM_TRIMMER_CLOSE}) {
        EXPECT_FALSE(CWindowEndpoint::IsPointerMessage(message)) << message;
        EXPECT_TRUE(endpoint.Accept(message)) << message;
        EXPECT_TRUE(endpoint.Accepts(message, 0, 0)) << message;
    }
    EXPECT_FALSE(endpoint.DeclarePointerMessage(WM_TRIMMER_CLOSE));
    EXPECT_TRUE(endpoint.Accepts(WM_TRIMMER_CLOSE, 0, 0));
}

TEST_F(WindowEndpointTest, ARefusalIsLoggedOncePerSenderAndMessage)
{
    const std::string caption = UniqueCaption("refusal log");
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    ASSERT_TRUE(endpoint.Accept(WM_CLOSE));
    ASSERT_TRUE(endpoint.Listen());
    CRefusalLog log;

    // This process, three times one message and twice another.
    for (UINT message : {WM_GETTEXT, WM_NOTIFY, WM_GETTEXT, WM_NOTIFY, WM_GETTEXT})
        ASSERT_EQ(CRemoteWindow(caption).PostMessage(message, 1000, POINTER_LIKE), EIpcResult::Ok);
    ASSERT_TRUE(RunEventLoopUntil([&] { return endpoint.RefusedCount() == 5; }, 3000));
    ASSERT_EQ(log.Lines.size(), 2u);
    const std::string self = "from pid " + std::to_string(::getpid());
    EXPECT_NE(log.Lines[0].find("refused message 0xd (posted"), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[0].find(self), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[1].find("refused message 0x4e (posted"), std::string::npos) << log.Lines[1];

    // Another program is another sender: its WM_GETTEXT is logged again, under its pid (its name is added
    // only while /proc still shows it, and a one-shot sender may be gone by then).
    CTempTree tree;
    ProcessStartInfo info;
    info.Program = TAVRO_IPC_SEND;
    info.Arguments = {"--post", "--wparam", "1000", "--lparam", "0x4141414141", caption, "0xd"};
    info.OutputFile = tree.PathOf("out.txt");
    std::optional<CChildProcess> child = CProcess::Start(info);
    ASSERT_TRUE(child);
    std::optional<int> code;
    ASSERT_TRUE(RunEventLoopUntil([&] { return (code = child->Wait(0)).has_value(); }, 10000));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return endpoint.RefusedCount() == 6; }, 3000));
    ASSERT_EQ(log.Lines.size(), 3u);
    EXPECT_NE(log.Lines[2].find("refused message 0xd (posted"), std::string::npos) << log.Lines[2];
    EXPECT_NE(log.Lines[2].find("from pid " + std::to_string(child->Pid())), std::string::npos) << log.Lines[2];

    // The accepted message still goes through after all that.
    ASSERT_EQ(CRemoteWindow(caption).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Messages.size() == 1; }, 3000));
    EXPECT_EQ(receiver.Messages[0].Message, WM_CLOSE);
    EXPECT_TRUE(receiver.Messages.size() == 1 && endpoint.RefusedCount() == 6);
}

// Lowers the soft file limit for one test and puts it back.
class CScopedFileLimit
{
public:
    explicit CScopedFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_changed = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~CScopedFileLimit()
    {
        if (m_changed)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool Changed() const { return m_changed; }

private:
    rlimit m_saved{};
    bool m_changed = false;
};

// True when the other end has closed fd (it reads end of file).
bool ClosedByPeer(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

TEST_F(WindowEndpointTest, IdleConnectionsNeitherStarveSendersNorStay)
{
    // A program with few files left: the endpoint keeps a quarter of the
    // limit for waiting connections, and 100 idle ones are more than that.
    CScopedFileLimit limit(256);
    ASSERT_TRUE(limit.Changed());
    const std::string caption = UniqueCaption("idle peers");
    CRecordingReceiver receiver;
    receiver.Reply = 3;
    CWindowEndpoint endpoint(caption, receiver);
    ASSERT_TRUE(endpoint.Accept(WM_COPYDATA));
    ASSERT_TRUE(endpoint.Listen());
    EXPECT_EQ(endpoint.ConnectionSlots(), 64);

    std::vector<CUniqueFd> idle(100);
    for (CUniqueFd& fd : idle)
        ASSERT_EQ(CIpcSocket::Connect(caption, std::chrono::milliseconds(1000), fd), CIpcSocket::EConnect::Connected);
    RunEventLoopFor(100);

    // A genuine sender, another program, is served at once.
    CTempTree tree;
    ProcessStartInfo info;
    info.Program = TAVRO_IPC_SEND;
    info.Arguments = {caption, "0x4a", "0", "hello"};
    info.OutputFile = tree.PathOf("out.txt");
    const auto start = Clock::now();
    std::optional<CChildProcess> child = CProcess::Start(info);
    ASSERT_TRUE(child);
    std::optional<int> code;
    ASSERT_TRUE(RunEventLoopUntil([&] { return (code = child->Wait(0)).has_value(); }, 10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileText(info.OutputFile), "3\n");
    ASSERT_EQ(receiver.Messages.size(), 1u);

    // Every idle connection is closed by the endpoint once its deadline has
    // passed (or earlier, to make room).
    auto allClosed = [&] {
        for (CUniqueFd& fd : idle) {
            if (fd.IsValid() && ClosedByPeer(fd.Get()))
                fd.Reset();
        }
        return std::all_of(idle.begin(), idle.end(), [](const CUniqueFd& fd) { return !fd.IsValid(); });
    };
    EXPECT_TRUE(RunEventLoopUntil(allClosed, CWindowEndpoint::FRAME_DEADLINE_MS + 1000));
}

// Counts what arrives, without keeping it.
class CCountingReceiver : public IMessageReceiver
{
public:
    LRESULT ReceiveMessage(UINT, WPARAM, LPARAM, EMessageDelivery) override
    {
        ++Count;
        return 0;
    }
    std::size_t Count = 0;
};

long ResidentKb()
{
    const std::string status = ReadFileText("/proc/self/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

TEST_F(WindowEndpointTest, AFloodOfPostsIsServedWithoutGrowingTheProgram)
{
    const std::string caption = UniqueCaption("flood");
    CCountingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    ASSERT_TRUE(endpoint.Accept(WM_TRIMMER_CLOSE));
    ASSERT_TRUE(endpoint.Listen());
    RunEventLoopFor(50);
    const long residentBefore = ResidentKb();

    // Posts as fast as a thread can make them, for 3 s at most.
    std::atomic<std::size_t> posted{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        const CRemoteWindow window(caption);
        const auto end = Clock::now() + std::chrono::seconds(3);
        for (int i = 0; i < 300000 && Clock::now() < end; ++i) {
            if (window.PostMessage(WM_TRIMMER_CLOSE, 0, 0) == EIpcResult::Ok)
                ++posted;
        }
        done = true;
    });
    long residentPeak = residentBefore;
    // A connection that sends nothing within the frame deadline is dropped
    // by design, so a sender thread held off the processor for longer than
    // that between its connect and its send (it happens on a machine loaded
    // by a parallel test run) loses that one post: a handful in 100,000 may
    // go, never more.
    const auto allServed = [&] { return receiver.Count + posted / 10000 >= posted; };
    const auto everyPostServed = [&] {
        residentPeak = std::max(residentPeak, ResidentKb());
        return done && receiver.Count == posted;
    };
    const bool served = RunEventLoopUntil(everyPostServed, 20000) || (done && allServed());
    sender.join();
    EXPECT_TRUE(served) << receiver.Count << " of " << posted << " posts served";
    EXPECT_GT(posted.load(), 1000u);
    // Each waiting post costs its socket and nothing that outlives it.
    EXPECT_LT(residentPeak - residentBefore, 32L * 1024) << "kB grown serving " << posted << " posts";
}

} // namespace
