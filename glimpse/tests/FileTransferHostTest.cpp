// File transfers between two comhost processes on the fixed port 40010: the
// file arrives whole and the receiving control fires OnFileTransferCompleted
// once; the graph's Close leaves a waiting sender waiting, the control's end
// stops it, and a sender that announces more than it sends leaves no file.
#include "framework/system/Registry.h"

#include "glimpse/outputs/tests/TcpPeers.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;
constexpr std::uint16_t TRANSFER_PORT = 40010;
constexpr const char* EVENTS = "{BF76B3D7-C971-45D8-ACCC-D47F271AD46D}";

// A comhost reading its script from a pipe, one line at a time.
class CScriptedHost
{
public:
    CScriptedHost(CTempTree& tree, const std::string& name, const std::vector<std::string>& environment, bool gui)
        : m_tree(tree), m_name(name)
    {
        EXPECT_EQ(::mkfifo(m_tree.PathOf(name + ".script").c_str(), 0600), 0);
        std::vector<std::string> argv{BIN + "/comhost"};
        if (gui)
            argv.push_back("--gui");
        argv.push_back(m_tree.PathOf(name + ".script"));
        EXPECT_TRUE(m_process.Start(argv, CTestChildProcess::EnvironmentWith(environment), OutputPath()));
        m_script.open(m_tree.PathOf(name + ".script"));
        EXPECT_TRUE(m_script.is_open());
    }

    // Sends one line and gives comhost's answer to it (event lines skipped).
    std::string Send(const std::string& line)
    {
        const std::size_t before = Answers().size();
        m_script << line << "\n" << std::flush;
        std::string answer;
        WaitFor(
            [&] {
                const std::vector<std::string> answers = Answers();
                if (answers.size() <= before)
                    return false;
                answer = answers[before];
                return true;
            },
            20s);
        return answer;
    }

    std::vector<std::string> Lines(bool events) const
    {
        std::vector<std::string> lines;
        std::ifstream text(OutputPath());
        for (std::string line; std::getline(text, line);) {
            if ((line.rfind("event ", 0) == 0) == events)
                lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> Answers() const { return Lines(false); }
    std::vector<std::string> Events() const { return Lines(true); }

    // Quits and gives the exit code, if it ended within limit.
    std::optional<int> Quit(std::chrono::milliseconds limit)
    {
        m_script << "quit\n" << std::flush;
        m_script.close();
        return m_process.Wait(limit);
    }

private:
    std::string OutputPath() const { return m_tree.PathOf(m_name + ".out"); }

    CTempTree& m_tree;
    const std::string m_name;
    CTestChildProcess m_process;
    std::ofstream m_script;
};

class GlimpseFileTransferHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs the X server test.sh starts";
        // The transfer's port is fixed and lies in the ephemeral range: another
        // test's connection may have used it and left it in TIME_WAIT.
        m_portHold = std::make_unique<CPortHold>(TRANSFER_PORT, 75s);
        ASSERT_TRUE(m_portHold->IsHeld()) << "another program holds port " << TRANSFER_PORT;
        m_environment = {std::string(CRegistry::LOCATION_VARIABLE) + "=" + m_tree.PathOf("registry.json")};
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         m_environment),
                  0);
    }

    // A receiving control, sited and advised.
    std::unique_ptr<CScriptedHost> Receiver()
    {
        auto host = std::make_unique<CScriptedHost>(m_tree, "receiver", m_environment, true);
        EXPECT_EQ(host->Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
        EXPECT_EQ(host->Send("site 200 100 hidden"), "ok");
        EXPECT_EQ(host->Send(std::string("advise ") + EVENTS), "ok");
        return host;
    }

    std::unique_ptr<CPortHold> m_portHold;
    CTempTree m_tree;
    std::vector<std::string> m_environment;
};

TEST_F(GlimpseFileTransferHostTest, AFileGoesFromOneControlToAnother)
{
    std::string content(300000, '\0');
    std::mt19937 random(41);
    for (char& byte : content)
        byte = static_cast<char>(random());
    m_tree.WriteFile("lesson.rec", content);
    const std::string copy = m_tree.PathOf("copy.rec");

    CScriptedHost sender(m_tree, "sender", m_environment, false);
    ASSERT_EQ(sender.Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
    ASSERT_EQ(sender.Send("call AddFileTransfer " + m_tree.PathOf("lesson.rec")), "-> 0");
    // The transfer is independent of the graph: Close leaves it waiting.
    ASSERT_EQ(sender.Send("call Close"), "-> ");
    ASSERT_EQ(sender.Send("pump 100"), "ok");
    ASSERT_TRUE(WaitFor([] { return ListensOnEveryInterface(TRANSFER_PORT); }, 10s));

    std::unique_ptr<CScriptedHost> receiver = Receiver();
    ASSERT_EQ(receiver->Send("call AddFileRecv " + copy + " 127.0.0.1"), "-> 0");
    ASSERT_TRUE(WaitFor(
        [&] {
            receiver->Send("pump 100");
            return !receiver->Events().empty();
        },
        20s));
    receiver->Send("pump 300");
    EXPECT_EQ(receiver->Events(), std::vector<std::string>{"event 7(" + copy + ", 0)"});
    std::ifstream received(copy, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(received)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(got == content) << "got " << got.size() << " bytes";

    EXPECT_FALSE(ListensOnEveryInterface(TRANSFER_PORT)) << "one file to one peer";
    EXPECT_EQ(sender.Quit(10s), 0);
    EXPECT_EQ(receiver->Quit(10s), 0);
}

TEST_F(GlimpseFileTransferHostTest, TheControlsEndStopsAWaitingSenderAndAShortFileIsNotKept)
{
    m_tree.WriteFile("lesson.rec", "content");
    {
        CScriptedHost sender(m_tree, "sender", m_environment, false);
        ASSERT_EQ(sender.Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
        ASSERT_EQ(sender.Send("call AddFileTransfer " + m_tree.PathOf("lesson.rec")), "-> 0");
        ASSERT_TRUE(WaitFor([] { return ListensOnEveryInterface(TRANSFER_PORT); }, 10s));
        EXPECT_EQ(sender.Quit(10s), 0) << "the waiting sender ends with its control";
        EXPECT_FALSE(ListensOnEveryInterface(TRANSFER_PORT));
    }

    // A sender that announces 100 bytes and sends 10.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(TRANSFER_PORT);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    const std::string copy = m_tree.PathOf("short.rec");
    std::unique_ptr<CScriptedHost> receiver = Receiver();
    ASSERT_EQ(receiver->Send("call AddFileRecv " + copy + " 127.0.0.1"), "-> 0");
    CTestSocket peer(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    ::close(listener);
    ASSERT_TRUE(peer.IsOpen());
    Bytes announced{100, 0, 0, 0};
    announced.resize(14, 9);
    ASSERT_TRUE(peer.Send(announced));
    ::shutdown(peer.Fd(), SHUT_WR);
    // The receiver closes its end once it has given up.
    EXPECT_TRUE(peer.WaitForClose(10s));
    EXPECT_EQ(receiver->Send("call GetLastError"), "-> ");
    EXPECT_EQ(receiver->Send("pump 300"), "ok");
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(receiver->Events().empty());
    EXPECT_EQ(receiver->Quit(10s), 0);
}

} // namespace
