#include "framework/system/IpcFrame.h"
#include "framework/system/IpcSocket.h"
#include "framework/system/Process.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Captions the suite's programs really use, plus one of this test only.
const char* const CAPTIONS[] = {"Tavro Doduzizo Zorezov", " 铭 学 ", " 岚桥课件编辑器 "};

std::string UniqueCaption(const std::string& base)
{
    return base + " " + std::to_string(::getpid());
}

constexpr UINT WM_TRIMMER_CLOSE = 0x1410;

// What the suite's windows take from each other in these tests: texts and a
// plain posted message.
void AcceptSuiteMessages(CWindowEndpoint& endpoint)
{
    endpoint.Accept(WM_COPYDATA);
    endpoint.Accept(WM_TRIMMER_CLOSE);
}

// Runs ipc-send with args while the test's event loop serves its endpoint;
// returns its exit code and what it printed.
struct ToolRun
{
    int ExitCode = -1;
    std::string Output;
};

ToolRun RunIpcSend(const std::vector<std::string>& arguments)
{
    CTempTree tree;
    ProcessStartInfo info;
    info.Program = TAVRO_IPC_SEND;
    info.Arguments = arguments;
    info.OutputFile = tree.PathOf("out.txt");
    std::optional<CChildProcess> child = CProcess::Start(info);
    ToolRun run;
    if (!child)
        return run;
    std::optional<int> code;
    RunEventLoopUntil([&] { return (code = child->Wait(0)).has_value(); }, 15000);
    run.ExitCode = code.value_or(-1);
    run.Output = ReadFileText(info.OutputFile);
    return run;
}

class WindowIpcTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(WindowIpcTest, CopyDataFromAnotherProgramArrivesWithItsBytesAndTheReplyGoesBack)
{
    for (const char* base : CAPTIONS) {
        SCOPED_TRACE(base);
        const std::string caption = UniqueCaption(base);
        CRecordingReceiver receiver;
        receiver.Reply = 4242;
        CWindowEndpoint endpoint(caption, receiver);
        AcceptSuiteMessages(endpoint);
        ASSERT_TRUE(endpoint.Listen());

        const std::string text = "&0"
                                 "3"
                                 "｜｜"
                                 "第三页 \"quoted\" $HOME";
        ToolRun run = RunIpcSend({caption, "0x4a", "3", text});

        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(run.Output, "4242\n");
        ASSERT_EQ(receiver.Messages.size(), 1u);
        const ReceivedMessage& got = receiver.Messages[0];
        EXPECT_EQ(got.Message, WM_COPYDATA);
        EXPECT_EQ(got.Delivery, EMessageDelivery::Sent);
        EXPECT_EQ(got.DwData, 3u);
        EXPECT_EQ(got.Bytes, text + std::string(1, '\0'));
        EXPECT_EQ(got.Thread, std::this_thread::get_id());
    }
}

TEST_F(WindowIpcTest, PostedMessageArrivesOnceWithItsParameters)
{
    const std::string caption = UniqueCaption(" 岚桥课件编辑器 ");
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());

    ToolRun run = RunIpcSend({"--post", caption, "0x1410"});
    ASSERT_EQ(run.ExitCode, 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !receiver.Messages.empty(); }, 5000));
    RunEventLoopFor(200);

    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].Message, 0x1410u);
    EXPECT_EQ(receiver.Messages[0].WParam, 0u);
    EXPECT_EQ(receiver.Messages[0].LParam, 0);
    EXPECT_EQ(receiver.Messages[0].Delivery, EMessageDelivery::Posted);
}

TEST_F(WindowIpcTest, IpcSendListensAndPrintsWhatItsAcceptListLetsIn)
{
    const std::string caption = UniqueCaption("Tavro Doduzizo Zorezov");
    CTempTree tree;
    ProcessStartInfo info;
    info.Program = TAVRO_IPC_SEND;
    info.Arguments = {"--listen", caption, "--accept", "0x1410"};
    info.OutputFile = tree.PathOf("out.txt");
    std::optional<CChildProcess> listener = CProcess::Start(info);
    ASSERT_TRUE(listener.has_value());
    const auto found = [&] { return CRemoteWindow::FindWindow(caption).has_value(); };
    ASSERT_TRUE(RunEventLoopUntil(found, 5000));

    const CRemoteWindow window(caption);
    const std::string bytes("&5\xA3\x00", 4);
    COPYDATASTRUCT data;
    data.dwData = 3;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    LRESULT result = 0;
    EXPECT_EQ(window.SendMessageTimeout(WM_COPYDATA, 77, reinterpret_cast<LPARAM>(&data), 3000, &result),
              EIpcResult::Ok);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(window.PostMessage(WM_TRIMMER_CLOSE, 9, 5), EIpcResult::Ok);
    EXPECT_EQ(window.SendMessageTimeout(WM_CLOSE, 0, 0, 3000, &result), EIpcResult::Refused);

    const auto printed = [&] { return ReadFileText(info.OutputFile).find("0x1410") != std::string::npos; };
    EXPECT_TRUE(RunEventLoopUntil(printed, 5000));
    ASSERT_EQ(::kill(listener->Pid(), SIGTERM), 0);
    EXPECT_EQ(listener->Wait(5000), 0);
    // Standard error (the refusal's warning) shares the file: keep the
    // message lines.
    const std::string output = ReadFileText(info.OutputFile);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        if (line.rfind("0x", 0) == 0)
            lines.push_back(line);
        start = end == std::string::npos ? output.size() : end + 1;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"0x4a 77 3 4 2635a300", "0x1410 9 - - -"})) << output;

    // A message that can never cross programs cannot be put on the list.
    EXPECT_EQ(RunIpcSend({"--listen", caption, "--accept", "0xc"}).ExitCode, 64);
}

TEST_F(WindowIpcTest, AWindowOfAnotherProgramIsFoundUntilItCloses)
{
    CTempTree tree;
    const std::string caption = UniqueCaption("Tavro Doduzizo Zorezov");
    ProcessStartInfo info;
    info.Program = TAVRO_SERVICES_PEER;
    info.Arguments = {"listen", caption, tree.PathOf("peer.log")};
    info.Show = EShowWindow::Hidden;
    std::optional<CChildProcess> peer = CProcess::Start(info);
    ASSERT_TRUE(peer);

    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::optional<CRemoteWindow> window;
    while (!(window = CRemoteWindow::FindWindow(caption)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(window) << "the peer's hidden window never became findable";

    // cbData * 1000 + dwData, computed by the peer from what it received.
    const std::string bytes("C:\0path", 7);
    COPYDATASTRUCT data{0, static_cast<DWORD>(bytes.size()), bytes.data()};
    EXPECT_EQ(window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 7000);
    data.dwData = 3;
    LRESULT result = 0;
    EXPECT_EQ(window->SendMessageTimeout(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), 5000, &result),
              EIpcResult::Ok);
    EXPECT_EQ(result, 7003);

    EXPECT_EQ(window->PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    EXPECT_EQ(peer->Wait(10000), 0);
    EXPECT_FALSE(CRemoteWindow::FindWindow(caption));
    EXPECT_EQ(window->PostMessage(0x1410, 0, 0), EIpcResult::NotFound);
    EXPECT_EQ(ReadFileText(tree.PathOf("peer.log")), "sent 74 0 0 7\nsent 74 0 3 7\nposted 16 0 0\n");
}

TEST_F(WindowIpcTest, AMissingCaptionIsNotFoundAtOnce)
{
    const auto start = Clock::now();
    EXPECT_FALSE(CRemoteWindow::FindWindow(UniqueCaption("no such window")));
    LRESULT result = 77;
    EXPECT_EQ(CRemoteWindow(UniqueCaption("no such window")).SendMessageTimeout(0x1410, 0, 0, 5000, &result),
              EIpcResult::NotFound);
    EXPECT_EQ(result, 77);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));

    ToolRun run = RunIpcSend({UniqueCaption("no such window"), "0x1410"});
    EXPECT_EQ(run.ExitCode, 1);
}

TEST_F(WindowIpcTest, CaptionsDifferingOnlyInBlanksAreDifferentWindows)
{
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(UniqueCaption(" 铭 学 "), receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());
    EXPECT_FALSE(CRemoteWindow::FindWindow(UniqueCaption("铭 学")));
    EXPECT_FALSE(CRemoteWindow::FindWindow(UniqueCaption(" 铭学 ")));

    CRecordingReceiver second;
    CWindowEndpoint duplicate(UniqueCaption(" 铭 学 "), second);
    EXPECT_FALSE(duplicate.Listen()) << "a caption that is taken must not be taken twice";
}

TEST_F(WindowIpcTest, AHungReceiverMakesTheSenderTimeOutInsteadOfHanging)
{
    // The endpoint listens, but this thread runs no event loop during the
    // send: a receiver whose GUI thread is stuck.
    const std::string caption = UniqueCaption("hung");
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());

    const auto start = Clock::now();
    LRESULT result = 0;
    EXPECT_EQ(CRemoteWindow(caption).SendMessageTimeout(0x1410, 0, 0, 300, &result), EIpcResult::TimedOut);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
}

TEST_F(WindowIpcTest, PeersOfAnotherUserAreRefused)
{
    const std::string caption = UniqueCaption("Tavro Doduzizo Zorezov");
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());

    // Stand-in for a foreign user: the endpoint accepts only a uid that this
    // process does not have, so our own connection is the stranger.
    endpoint.SetAcceptedUid(::geteuid() + 1);
    ToolRun run = RunIpcSend({caption, "0x4a", "3", "&5"});
    EXPECT_EQ(run.ExitCode, 2);
    // A post may or may not see the refusal, depending on whether the frame
    // was queued before the receiver hung up; it never arrives either way.
    RunIpcSend({"--post", caption, "0x1410"});
    RunEventLoopFor(200);
    EXPECT_TRUE(receiver.Messages.empty());
    endpoint.SetAcceptedUid(::geteuid());

    // With root rights the stranger can be real: a process of "nobody"
    // that connects to our window's name and posts a well-formed frame.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        return;
    IpcRequest request;
    request.Message = 0x1410;
    const std::string frame = *CIpcFrame::EncodeRequest(request);
    const CIpcSocket::Address address = CIpcSocket::AddressFor(caption, ::geteuid());
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(90);
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.Raw), address.Length) != 0)
            ::_exit(91);
        // Whether the frame is queued before the receiver hangs up is a race;
        // reaching the socket is what matters.
        (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    RunEventLoopUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stranger could not even connect";
    RunEventLoopFor(200);
    EXPECT_TRUE(receiver.Messages.empty());
}

TEST_F(WindowIpcTest, ASquatterOfAnotherUserIsNotTakenForTheWindow)
{
    // Another user binds the name our window would have; the sender checks
    // the listener's uid and refuses to talk to it.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to act as another user";
    const std::string caption = UniqueCaption("squatted");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(90);
        CIpcSocket::Address address = CIpcSocket::AddressFor(caption, 0);
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.Raw), address.Length) != 0 || ::listen(fd, 4) != 0)
            ::_exit(91);
        (void)!::write(ready[1], "r", 1);
        ::sleep(5);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    EXPECT_FALSE(CRemoteWindow::FindWindow(caption));
    EXPECT_EQ(CRemoteWindow(caption).PostMessage(0x1410, 0, 0), EIpcResult::Refused);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(WindowIpcTest, MalformedFramesAreDroppedAndTheWindowGoesOnServing)
{
    const std::string caption = UniqueCaption("robust");
    CRecordingReceiver receiver;
    receiver.Reply = 9;
    CWindowEndpoint endpoint(caption, receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());

    IpcRequest valid;
    valid.Kind = IpcRequest::EKind::Post;
    valid.Message = 0x1410;
    const std::string good = *CIpcFrame::EncodeRequest(valid);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string longerThanSaid = good + "extra";
    std::string plainWithPayload = *CIpcFrame::EncodeRequest(valid);
    plainWithPayload[40] = 1; // claims one payload byte
    plainWithPayload.push_back('x');
    const std::string frames[] = {
        "", "short", badMagic, longerThanSaid, plainWithPayload, std::string(CIpcFrame::MAX_REQUEST_BYTES + 10, 'z')};
    for (const std::string& frame : frames) {
        CUniqueFd socket;
        ASSERT_EQ(CIpcSocket::Connect(caption, std::chrono::milliseconds(1000), socket),
                  CIpcSocket::EConnect::Connected);
        if (!frame.empty())
            ::send(socket.Get(), frame.data(), frame.size(), MSG_NOSIGNAL);
    }
    // A sender that connects and says nothing does not block the others.
    CUniqueFd silent;
    ASSERT_EQ(CIpcSocket::Connect(caption, std::chrono::milliseconds(1000), silent), CIpcSocket::EConnect::Connected);
    RunEventLoopFor(200);
    EXPECT_TRUE(receiver.Messages.empty());

    ToolRun run = RunIpcSend({caption, "0x4a", "1", "still here"});
    EXPECT_EQ(run.Output, "9\n");
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].Bytes, std::string("still here") + '\0');
}

TEST_F(WindowIpcTest, OversizedAndPostedCopyDataAreRefusedBySender)
{
    const std::string caption = UniqueCaption("limits");
    CRecordingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    AcceptSuiteMessages(endpoint);
    ASSERT_TRUE(endpoint.Listen());
    CRemoteWindow window(caption);

    std::string largest(CIpcFrame::MAX_PAYLOAD_BYTES, 'a');
    COPYDATASTRUCT data{1, static_cast<DWORD>(largest.size()), largest.data()};
    std::string tooLarge(CIpcFrame::MAX_PAYLOAD_BYTES + 1, 'a');
    COPYDATASTRUCT over{1, static_cast<DWORD>(tooLarge.size()), tooLarge.data()};

    EXPECT_EQ(window.SendMessageTimeout(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&over), 1000, nullptr),
              EIpcResult::TooLarge);
    EXPECT_EQ(window.PostMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), EIpcResult::Invalid);

    // The largest payload goes through (sent from a thread, as this one
    // must serve the endpoint).
    EIpcResult result = EIpcResult::Failed;
    std::thread sender(
        [&] { result = window.SendMessageTimeout(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), 5000, nullptr); });
    RunEventLoopUntil([&] { return !receiver.Messages.empty(); }, 5000);
    sender.join();
    EXPECT_EQ(result, EIpcResult::Ok);
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].Bytes, largest);
}

TEST_F(WindowIpcTest, AReceiverMayDestroyItsEndpointWhileHandlingAMessage)
{
    const std::string caption = UniqueCaption("closing");
    CRecordingReceiver receiver;
    receiver.Reply = 5;
    auto endpoint = std::make_unique<CWindowEndpoint>(caption, receiver);
    AcceptSuiteMessages(*endpoint);
    ASSERT_TRUE(endpoint->Listen());
    receiver.OnMessage = [&](const ReceivedMessage&) { endpoint.reset(); };

    ToolRun run = RunIpcSend({caption, "0x4a", "0", "bye"});
    EXPECT_EQ(run.Output, "5\n") << "the reply still reaches the sender";
    EXPECT_EQ(endpoint, nullptr);
    EXPECT_FALSE(CRemoteWindow::FindWindow(caption));
}

} // namespace
