// The add-in's programs as the suite runs them: regsvr registers it, the
// slide-show host loads it from the registry and plays a script, and
// "ipc-send --listen" stands in for the recorder's hidden window.
#include "framework/com/ComRuntime.h"
#include "framework/system/Path.h"
#include "framework/system/Registry.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/TextCodec.h"
#include "slideshow/SlideMessage.h"
#include "slidewire/host/AddInRegistry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One line of "ipc-send --listen".
struct Received
{
    unsigned Message = 0;
    unsigned long long WParam = 0;
    unsigned long long DwData = 0;
    std::size_t CbData = 0;
    std::string Bytes;
};

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The message lines of the listener's output so far (complete lines only).
std::vector<Received> ReadReceived(const std::string& path)
{
    static const std::regex LINE(R"(0x([0-9a-f]+) (\d+) (\d+) (\d+) ([0-9a-f]*))");
    std::ifstream file(path);
    std::vector<Received> received;
    std::string line;
    while (std::getline(file, line)) {
        if (file.eof())
            break; // a line still being written
        std::smatch match;
        if (!std::regex_match(line, match, LINE))
            continue;
        received.push_back(Received{static_cast<unsigned>(std::stoul(match[1], nullptr, 16)), std::stoull(match[2]),
                                    std::stoull(match[3]), std::stoul(match[4]), FromHex(match[5])});
    }
    return received;
}

class SlideShowHostProgramTest : public ::testing::Test
{
protected:
    SlideShowHostProgramTest()
    {
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
    }

    int Regsvr(const std::vector<std::string>& options)
    {
        std::vector<std::string> argv = {TAVRO_REGSVR};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(SLIDEWIRE_LIBRARY);
        return RunProgram(argv);
    }

    // Starts the listening ipc-send and waits until the caption is found.
    void StartListener()
    {
        ASSERT_TRUE(m_listener.Start({TAVRO_IPC_SEND, "--listen", SlideMessage::RECEIVER_CAPTION},
                                     CTestChildProcess::EnvironmentWith({}), ListenerOutput()));
        ASSERT_TRUE(WaitFor([] { return CRemoteWindow::FindWindow(SlideMessage::RECEIVER_CAPTION).has_value(); }, 5s))
            << "ipc-send --listen did not become findable; does another window hold the caption?";
    }

    // Ends the listener as the suite ends it and gives what it received.
    std::vector<Received> StopListener()
    {
        EXPECT_TRUE(m_listener.Signal(SIGTERM));
        EXPECT_EQ(m_listener.Wait(5s), 0);
        return ReadReceived(ListenerOutput());
    }

    std::string WriteScript(const std::string& text)
    {
        m_tree.WriteFile("show.txt", text);
        return m_tree.PathOf("show.txt");
    }

    std::string ListenerOutput() const { return m_tree.PathOf("listener.txt"); }
    std::string PictureFolder() const { return m_tree.PathOf("run/tavro/tavroppt"); }

    CTempTree m_tree;
    CScopedEnv m_registryFile{"TAVRO_REGISTRY_FILE", m_tree.PathOf("registry.json")};
    CScopedEnv m_runtimeFolder{"XDG_RUNTIME_DIR", m_tree.PathOf("run")};
    CTestChildProcess m_listener;
};

TEST_F(SlideShowHostProgramTest, RegsvrRegistersOnceHoweverOftenAndUnregisters)
{
    EXPECT_EQ(Regsvr({"/s"}), 0);
    EXPECT_EQ(Regsvr({"/s"}), 0);
    CRegistry registry;
    EXPECT_EQ(registry.EnumSubKeys(CAddInRegistry::ADDINS_KEY), std::vector<std::string>{"Slidewire.Connect"});
    EXPECT_EQ(registry.GetDword(CAddInRegistry::KeyOf("Slidewire.Connect"), "LoadBehavior"), 3u);
    CLSID clsid{};
    EXPECT_EQ(CComRuntime::CLSIDFromProgID("Slidewire.Connect", &clsid), S_OK);

    EXPECT_EQ(Regsvr({"/u", "/s"}), 0);
    EXPECT_TRUE(registry.EnumSubKeys(CAddInRegistry::ADDINS_KEY).empty());
    EXPECT_NE(CComRuntime::CLSIDFromProgID("Slidewire.Connect", &clsid), S_OK);
}

TEST_F(SlideShowHostProgramTest, AScriptedShowReachesTheListenerByteForByteWithItsPictures)
{
    ASSERT_EQ(Regsvr({"/s"}), 0);
    StartListener();
    const std::string script = WriteScript("# two slides, a pen and a build\n"
                                           "file /home/teacher/课件/讲义.pptx\n"
                                           "slide\n"
                                           "title 第一章\n"
                                           "slide\n"
                                           "text 概述。本课讲三件事\n"
                                           "begin\n"
                                           "show 1\n"
                                           "wait 400\n"
                                           "pointer pen 255 0 0\n"
                                           "wait 400\n"
                                           "show 2\n"
                                           "wait 400\n"
                                           "build\n"
                                           "end\n");
    CTestChildProcess host;
    ASSERT_TRUE(
        host.Start({TAVRO_SLIDESHOW_HOST, script}, CTestChildProcess::EnvironmentWith({}), m_tree.PathOf("host.txt")));

    // Watch the listener while the show runs: a picture must be there when
    // its "&3" arrives (the show waits 400 ms after each slide).
    std::map<std::string, bool> pictures;
    std::size_t seen = 0;
    std::optional<int> exitCode;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!exitCode && std::chrono::steady_clock::now() < deadline) {
        exitCode = host.Wait(5ms);
        const std::vector<Received> received = ReadReceived(ListenerOutput());
        for (; seen < received.size(); ++seen) {
            const std::string text = SlideMessage::DecodePayload(received[seen].Bytes);
            if (text.rfind("&3", 0) != 0)
                continue;
            const std::string index = text.substr(2, text.find("｜｜") - 2);
            pictures[index] = fs::is_regular_file(CPath::Join(PictureFolder(), index + ".jpg"));
        }
    }
    ASSERT_EQ(exitCode, 0) << ReadFileText(m_tree.PathOf("host.txt"));

    const std::vector<std::string> expected = {
        "&116.0｜｜/home/teacher/课件/讲义.pptx",
        "&01｜｜第一章",
        "&31｜｜第一章｜｜0｜｜-1",
        "&41｜｜255",
        "&02｜｜概述",
        "&32｜｜概述｜｜1｜｜255",
        "&6",
        "&5",
    };
    const std::vector<Received> received = StopListener();
    ASSERT_EQ(received.size(), expected.size()) << ReadFileText(ListenerOutput());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(received[i].Message, WM_COPYDATA);
        EXPECT_EQ(received[i].DwData, SlideMessage::COPYDATA_PPT_MESSAGE);
        EXPECT_EQ(received[i].Bytes, CTextCodec::Utf8ToAnsi(expected[i]) + '\0');
        EXPECT_EQ(received[i].CbData, received[i].Bytes.size());
        EXPECT_NE(received[i].WParam, 0u);
        EXPECT_EQ(received[i].WParam, received[0].WParam);
    }
    EXPECT_EQ(pictures, (std::map<std::string, bool>{{"1", true}, {"2", true}}));
    EXPECT_TRUE(fs::is_empty(PictureFolder()));
}

TEST_F(SlideShowHostProgramTest, ABadScriptOrNoAddInEndsTheHostAndSendsNothing)
{
    StartListener();
    const std::string good = "file /t/a.pptx\nslide\ntitle A\nbegin\nshow 1\nend\n";

    // No add-in registered: exit 3, nothing played.
    std::string output;
    EXPECT_EQ(RunProgram({TAVRO_SLIDESHOW_HOST, WriteScript(good)}, &output), 3) << output;

    // A line the script language does not know: exit 2 with its number.
    ASSERT_EQ(Regsvr({"/s"}), 0);
    const std::string bad = WriteScript("file /t/a.pptx\nslide\ntitle A\nbegin\nshow 1\nflip 2\nend\n");
    output.clear();
    EXPECT_EQ(RunProgram({TAVRO_SLIDESHOW_HOST, bad}, &output), 2);
    EXPECT_NE(output.find(bad + ":6:"), std::string::npos) << output;

    EXPECT_TRUE(StopListener().empty()) << ReadFileText(ListenerOutput());
}

} // namespace
