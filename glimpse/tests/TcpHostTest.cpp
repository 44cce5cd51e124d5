// The TCP render in a capturing comhost on a private X server, against
// raw-socket viewers: it listens on every interface, serves the stream to
// every introduced viewer, lets only the right password move the pointer,
// drops a misbehaving viewer alone, and never writes the password anywhere.
#include "framework/system/Registry.h"

#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;
constexpr std::uint16_t PORT = 45907;
constexpr const char* PASSWORD = "tcp-e2e-secret";

std::pair<int, int> PointerPosition(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    std::pair<int, int> position{-1, -1};
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
        if (reply != nullptr)
            position = {reply->root_x, reply->root_y};
        std::free(reply);
    }
    xcb_disconnect(connection);
    return position;
}

// Whether /proc/net/tcp has a listening socket on 0.0.0.0:port.
bool ListensOnEveryInterface(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "00000000:%04X", port);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

class GlimpseTcpHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(24, {}, 320, 240));
        for (const char* folder : {"data", "config", "cache", "state"})
            m_tree.MakeFolder(folder);
        m_environment = {std::string(CRegistry::LOCATION_VARIABLE) + "=" + m_tree.PathOf("registry.json"),
                         "DISPLAY=" + m_server.Display(),
                         "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                         "XDG_CONFIG_HOME=" + m_tree.PathOf("config"),
                         "XDG_CACHE_HOME=" + m_tree.PathOf("cache"),
                         "XDG_STATE_HOME=" + m_tree.PathOf("state")};
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         m_environment),
                  0);
        ASSERT_EQ(::mkfifo(m_tree.PathOf("script").c_str(), 0600), 0);
        ASSERT_TRUE(m_host.Start({BIN + "/comhost", "--gui", m_tree.PathOf("script")},
                                 CTestChildProcess::EnvironmentWith(m_environment), m_tree.PathOf("out.txt")));
        m_script.open(m_tree.PathOf("script"));
        ASSERT_TRUE(m_script.is_open());
    }

    std::string Send(const std::string& line)
    {
        const std::size_t before = Lines().size();
        m_script << line << "\n" << std::flush;
        std::string answer;
        WaitFor(
            [&] {
                const std::vector<std::string> lines = Lines();
                if (lines.size() <= before)
                    return false;
                answer = lines[before];
                return true;
            },
            20s);
        return answer;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFileText(m_tree.PathOf("out.txt")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Connects and introduces a viewer; the reply's accepted field.
    std::optional<bool> Introduce(CTestSocket& viewer, std::string_view password)
    {
        if (!viewer.Connect(PORT) || !viewer.Send(MakeConnectRequest(password, 0)))
            return std::nullopt;
        const std::optional<Bytes> reply = viewer.ReadRecord(5s);
        if (!reply)
            return std::nullopt;
        const auto fields = CRecordView(*reply).ConnectReply();
        return fields ? std::optional<bool>(fields->passwordAccepted) : std::nullopt;
    }

    // Reads records until one of type, within limit.
    static bool ReadUntil(CTestSocket& viewer, StreamRecordType type, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::optional<Bytes> record = viewer.ReadRecord(limit);
            if (!record)
                return false;
            if (CRecordView(*record).Type() == static_cast<std::uint16_t>(type))
                return true;
        }
        return false;
    }

    CPrivateXServer m_server;
    CTempTree m_tree;
    std::vector<std::string> m_environment;
    CTestChildProcess m_host;
    std::ofstream m_script;
};

TEST_F(GlimpseTcpHostTest, ViewersGetTheStreamAndOnlyTheRightPasswordControls)
{
    ASSERT_EQ(Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
    ASSERT_EQ(Send("site 320 240 hidden"), "ok");
    ASSERT_EQ(Send("call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false"), "-> 0");
    ASSERT_EQ(Send("call AddTCPRender false " + std::to_string(PORT) + " " + PASSWORD + " true"), "-> 2");
    ASSERT_EQ(Send("call Init"), "-> 0");
    ASSERT_EQ(Send("call Start"), "-> 0");
    EXPECT_TRUE(ListensOnEveryInterface(PORT));

    CTestSocket right, wrong, plain, bad;
    EXPECT_EQ(Introduce(right, PASSWORD), true);
    EXPECT_EQ(Introduce(wrong, "guess"), false);
    EXPECT_EQ(Introduce(plain, ""), false);
    // The capture runs once a viewer is there: the key frame's bitmaps arrive.
    ASSERT_TRUE(ReadUntil(right, StreamRecordType::Bitmap, 10s));
    ASSERT_TRUE(ReadUntil(wrong, StreamRecordType::Bitmap, 10s));
    ASSERT_TRUE(ReadUntil(plain, StreamRecordType::Bitmap, 10s));

    const std::pair<int, int> before = PointerPosition(m_server.Display());
    wrong.Send(MakePointerEvent({0, 200, 150}));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(PointerPosition(m_server.Display()), before);
    right.Send(MakePointerEvent({0, 100, 60}));
    EXPECT_TRUE(WaitFor([&] { return PointerPosition(m_server.Display()) == std::make_pair(100, 60); }, 5s));

    ASSERT_EQ(Introduce(bad, ""), false);
    Bytes tooLong(73, 0);
    tooLong[0] = 3;
    tooLong[2] = 73;
    bad.Send(tooLong);
    EXPECT_TRUE(bad.WaitForClose(5s));
    plain.Send(MakeBodilessMessage(ClientMessageType::KeyFrameRequest));
    EXPECT_TRUE(ReadUntil(plain, StreamRecordType::KeyFrame, 10s));

    ASSERT_EQ(Send("call Stop"), "-> 0");
    ASSERT_EQ(Send("call Close"), "-> ");
    m_script << "quit\n" << std::flush;
    m_script.close();
    EXPECT_EQ(m_host.Wait(10s), 0) << ReadFileText(m_tree.PathOf("out.txt"));

    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_tree.PathOf(""))) {
        // The script is a pipe, not a file: only what the host wrote is read.
        if (entry.is_regular_file())
            EXPECT_EQ(ReadFileText(entry.path().string()).find(PASSWORD), std::string::npos) << entry.path();
    }
}

} // namespace
