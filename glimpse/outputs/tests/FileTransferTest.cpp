// File transfers on loopback: whole files, turns in start order, peers that
// end early, and transfers ended by their owner's destruction.
#include "glimpse/outputs/FileTransfer.h"
#include "glimpse/outputs/FileRecv.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/tests/support/FakeOwner.h"

#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono_literals;
using recording_fixtures::ReadBytes;
using recording_fixtures::WriteBytes;

constexpr auto LIMIT = 5s;

Bytes Announced(std::uint32_t length, const Bytes& content)
{
    Bytes bytes(4 + content.size());
    WriteLe32(bytes.data(), 0, length);
    std::copy(content.begin(), content.end(), bytes.begin() + 4);
    return bytes;
}

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

class FileTransferTest : public ::testing::Test
{
protected:
    SFileTransferSettings OnPort(std::uint16_t port) const
    {
        SFileTransferSettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.port = port;
        settings.idleTimeout = 2s;
        return settings;
    }

    std::unique_ptr<CFileRecv> Receive(const std::string& name, std::uint16_t port)
    {
        return std::make_unique<CFileRecv>(m_folder.PathOf(name), "127.0.0.1", &m_owner, m_receiveTurn, OnPort(port));
    }

    // The paths of the completions posted so far, in order.
    std::vector<std::string> Completed() const
    {
        std::vector<std::string> paths;
        for (const FakeOwner::Posted& posted : m_owner.Messages()) {
            EXPECT_EQ(posted.message, WM_GLIMPSE_FILETRANSFERDONE);
            EXPECT_EQ(posted.lParam, 0);
            paths.push_back(*reinterpret_cast<const std::string*>(posted.wParam));
        }
        return paths;
    }

    // The names in the folder that are not a target's: what a receive left
    // behind.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Root())) {
            if (entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Serves one raw connection of the listener with bytes, then closes it.
    void Serve(CTestListener& listener, const Bytes& bytes)
    {
        std::optional<CTestSocket> peer = listener.Accept(LIMIT);
        ASSERT_TRUE(peer.has_value());
        ASSERT_TRUE(peer->Send(bytes));
    }

    CTempTree m_folder;
    FakeOwner m_owner;
    CTransferTurn m_sendTurn;
    CTransferTurn m_receiveTurn;
};

TEST_F(FileTransferTest, FilesArriveByteEqualAndAreReportedOnce)
{
    Bytes large(1 << 20);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::vector<std::pair<std::string, Bytes>> files{{"empty", {}}, {"large", large}};
    for (const auto& [name, content] : files) {
        WriteBytes(m_folder.PathOf(name + ".src"), content);
        CFileTransfer sender(m_folder.PathOf(name + ".src"), m_sendTurn, OnPort(0));
        ASSERT_TRUE(WaitFor([&] { return sender.ListeningPort() != 0; }, LIMIT));
        std::unique_ptr<CFileRecv> receiver = Receive(name + ".dst", sender.ListeningPort());
        ASSERT_TRUE(WaitFor([&] { return receiver->Finished() && sender.Finished(); }, 10s)) << name;
        ASSERT_TRUE(std::filesystem::exists(m_folder.PathOf(name + ".dst"))) << name;
        EXPECT_EQ(ReadBytes(m_folder.PathOf(name + ".dst")), content) << name;
    }
    EXPECT_EQ(Completed(), (std::vector<std::string>{m_folder.PathOf("empty.dst"), m_folder.PathOf("large.dst")}));
}

TEST_F(FileTransferTest, ReceiversTakeTurnsInStartOrder)
{
    CTestListener listener;
    std::unique_ptr<CFileRecv> first = Receive("first", listener.Port());
    std::unique_ptr<CFileRecv> second = Receive("second", listener.Port());
    std::optional<CTestSocket> peer = listener.Accept(LIMIT);
    ASSERT_TRUE(peer.has_value());
    EXPECT_FALSE(listener.Accept(300ms).has_value()) << "the second waits for its turn";
    ASSERT_TRUE(peer->Send(Announced(3, Text("one"))));
    Serve(listener, Announced(3, Text("two")));
    ASSERT_TRUE(WaitFor([&] { return first->Finished() && second->Finished(); }, LIMIT));
    EXPECT_EQ(ReadBytes(m_folder.PathOf("first")), Text("one"));
    EXPECT_EQ(ReadBytes(m_folder.PathOf("second")), Text("two"));
    EXPECT_EQ(Completed(), (std::vector<std::string>{m_folder.PathOf("first"), m_folder.PathOf("second")}));
}

TEST_F(FileTransferTest, ASenderThatEndsEarlyLeavesNoPartialFile)
{
    CTestListener listener;
    m_folder.WriteFile("cut", "an older file of that name");
    std::unique_ptr<CFileRecv> cut = Receive("cut", listener.Port());
    std::unique_ptr<CFileRecv> next = Receive("next", listener.Port());
    // The length itself comes in two pieces; the content stops short.
    {
        std::optional<CTestSocket> peer = listener.Accept(LIMIT);
        ASSERT_TRUE(peer.has_value());
        const Bytes announced = Announced(1000, Bytes(10, 5));
        ASSERT_TRUE(peer->Send(std::span(announced).first(2)));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(peer->Send(std::span(announced).subspan(2)));
    }
    ASSERT_TRUE(WaitFor([&] { return cut->Finished(); }, LIMIT));
    EXPECT_EQ(ReadFileText(m_folder.PathOf("cut")), "an older file of that name");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(Completed().empty());

    Serve(listener, Announced(4, Text("next")));
    ASSERT_TRUE(WaitFor([&] { return next->Finished(); }, LIMIT));
    EXPECT_EQ(ReadBytes(m_folder.PathOf("next")), Text("next"));
    EXPECT_EQ(Completed(), std::vector<std::string>{m_folder.PathOf("next")});
}

TEST_F(FileTransferTest, AFileThatCannotBeWrittenWholeLeavesTheOldOne)
{
    CTestListener listener;
    m_folder.WriteFile("full", "an older file of that name");
    // A full disk, as a lowered file-size limit of the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    std::unique_ptr<CFileRecv> receiver = Receive("full", listener.Port());
    std::optional<CTestSocket> peer = listener.Accept(LIMIT);
    if (peer)
        peer->Send(Announced(256 * 1024, Bytes(256 * 1024, 3)));
    const bool finished = WaitFor([&] { return receiver->Finished(); }, LIMIT);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(peer.has_value());
    ASSERT_TRUE(finished);
    EXPECT_EQ(ReadFileText(m_folder.PathOf("full")), "an older file of that name");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(Completed().empty());
}

TEST_F(FileTransferTest, DestroyingTransfersEndsTheirWaitsAndKeepsTheTurnGoing)
{
    m_folder.WriteFile("file", "content");
    auto waiting = std::make_unique<CFileTransfer>(m_folder.PathOf("file"), m_sendTurn, OnPort(0));
    auto queued = std::make_unique<CFileTransfer>(m_folder.PathOf("file"), m_sendTurn, OnPort(0));
    ASSERT_TRUE(WaitFor([&] { return waiting->ListeningPort() != 0; }, LIMIT));
    const auto before = std::chrono::steady_clock::now();
    queued.reset();
    waiting.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);

    // A port already taken ends that transfer; the next one still runs.
    CTestListener taken;
    CFileTransfer refused(m_folder.PathOf("file"), m_sendTurn, OnPort(taken.Port()));
    CFileTransfer served(m_folder.PathOf("file"), m_sendTurn, OnPort(0));
    ASSERT_TRUE(WaitFor([&] { return refused.Finished() && served.ListeningPort() != 0; }, LIMIT));
    std::unique_ptr<CFileRecv> receiver = Receive("copy", served.ListeningPort());
    ASSERT_TRUE(WaitFor([&] { return receiver->Finished(); }, LIMIT));
    EXPECT_EQ(ReadBytes(m_folder.PathOf("copy")), Text("content"));

    // A receiver whose sender never sends is ended by its destruction too.
    CTestListener silent;
    std::unique_ptr<CFileRecv> stuck = Receive("stuck", silent.Port());
    std::optional<CTestSocket> peer = silent.Accept(LIMIT);
    ASSERT_TRUE(peer.has_value());
    const auto stuckBefore = std::chrono::steady_clock::now();
    stuck.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stuckBefore, 1s);
    EXPECT_FALSE(std::filesystem::exists(m_folder.PathOf("stuck")));
}

} // namespace
