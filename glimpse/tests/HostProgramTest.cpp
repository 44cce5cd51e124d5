// The capture control in the programs that host it: the recorder registers
// Glimpse.so when it starts, and comhost in another process creates the
// registered control, sites it hidden on the X server and reads its errors.
#include "glimpse/GlimpseIds.h"

#include "framework/system/Registry.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;

std::string Library()
{
    char resolved[PATH_MAX];
    return ::realpath(GLIMPSE_LIBRARY, resolved) != nullptr ? resolved : GLIMPSE_LIBRARY;
}

const std::string CONTROL_KEY = "HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_Glimpse);

TEST(GlimpseHostProgramTest, TheRecorderRegistersTheControlWhenItStarts)
{
    CTempTree tree;
    tree.MakeFolder("home");
    tree.MakeFolder("run");
    ::chmod(tree.PathOf("run").c_str(), 0700);
    const std::string dataHome = tree.PathOf("home/.local/share");
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment = {
        "HOME=" + tree.PathOf("home"),
        "XDG_DATA_HOME=" + dataHome,
        "XDG_RUNTIME_DIR=" + tree.PathOf("run"),
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "LC_ALL=C.UTF-8",
        "QT_QPA_PLATFORM=offscreen",
        std::string(CMessageBoxLog::VARIABLE) + "=" + tree.PathOf("boxes.txt"),
        "TAVRO_STATISTICS=http://127.0.0.1:9",
        "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
    };
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({BIN + "/Lectern"}, environment));
    const std::string registryFile = dataHome + "/Tavro/registry.json";
    auto value = [&](const std::string& key) {
        return CRegistry(registryFile).GetString(key, "").value_or("<missing>");
    };
    // The registration tool writes key by key: wait until all of them are there.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {CONTROL_KEY, "Glimpse Control"},
        {CONTROL_KEY + "\\InprocServer32", Library()},
        {CONTROL_KEY + "\\ProgID", "GLIMPSE.GlimpseCtrl.1"},
        {"HKEY_CLASSES_ROOT\\GLIMPSE.GlimpseCtrl.1\\CLSID", GuidToString(CLSID_Glimpse)},
    };
    auto allThere = [&] {
        return std::all_of(expected.begin(), expected.end(),
                           [&](const auto& entry) { return value(entry.first) == entry.second; });
    };
    EXPECT_TRUE(WaitFor(allThere, 20s));
    for (const auto& [key, wanted] : expected)
        EXPECT_EQ(value(key), wanted) << key;
    lectern.Signal(SIGTERM);
    EXPECT_TRUE(lectern.Wait(20s).has_value());
}

TEST(GlimpseHostProgramTest, AHostInAnotherProcessReadsTheControlsErrorTexts)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the X server test.sh starts";
    CTempTree tree;
    const std::vector<std::string> registry = {std::string(CRegistry::LOCATION_VARIABLE) + "=" +
                                               tree.PathOf("registry.json")};
    ASSERT_EQ(
        CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, tree.PathOf("regsvr.txt"), 20s, registry), 0);

    tree.WriteFile("script.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                                 "site 320 240 hidden\n"
                                 "call Init\n"
                                 "call GetLastError\n"
                                 "call AddThreadBuffer 0\n"
                                 "call RemoveSource\n"
                                 "call GetLastError\n"
                                 "call SendFileUsingTCP 2 /tmp/a.rec 0\n"
                                 "call GetLastError\n"
                                 "call AddDelayer 10\n"
                                 "call EnumDesktopWindows 0\n"
                                 "get CurrentState\n"
                                 "put CurrentState 1\n"
                                 "call AddCaptureSource 0 0 50 100 8 32 0 0 640 480 640 false\n"
                                 "call GetLastError\n"
                                 "quit\n");
    ASSERT_EQ(CTestChildProcess::Run({BIN + "/comhost", "--gui", tree.PathOf("script.txt")}, tree.PathOf("out.txt"),
                                     30s, registry),
              0)
        << ReadFileText(tree.PathOf("out.txt"));
    EXPECT_EQ(ReadFileText(tree.PathOf("out.txt")), "ok\n"
                                                    "ok\n"
                                                    "-> -1\n"
                                                    "-> 没有源\n"
                                                    "-> -1\n"
                                                    "-> -1\n"
                                                    "-> No Source\n"
                                                    "-> -1\n"
                                                    "-> 没有文件传输通道\n"
                                                    "-> 0\n"
                                                    "-> 0\n"
                                                    "-> 0\n"
                                                    "hr=0x800A017F\n"
                                                    "-> 0\n"
                                                    "-> 没有文件传输通道\n");
}

// The live capture through the control in another process: pointer moves
// on the screen come back as OnMouseEvent while capturing, and stop while
// paused.
class GlimpseLiveCaptureHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs the X server test.sh starts";
        const std::vector<std::string> registry = {std::string(CRegistry::LOCATION_VARIABLE) + "=" +
                                                   m_tree.PathOf("registry.json")};
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         registry),
                  0);
        ASSERT_EQ(::mkfifo(m_tree.PathOf("script").c_str(), 0600), 0);
        ASSERT_TRUE(m_host.Start({BIN + "/comhost", "--gui", m_tree.PathOf("script")},
                                 CTestChildProcess::EnvironmentWith(registry), m_tree.PathOf("out.txt")));
        m_script.open(m_tree.PathOf("script"));
        ASSERT_TRUE(m_script.is_open());
    }

    // Sends one line and waits until comhost has answered it.
    std::string Send(const std::string& line, std::chrono::milliseconds limit = 20s)
    {
        const std::size_t before = Lines().size();
        m_script << line << "\n" << std::flush;
        std::string answer;
        WaitFor(
            [&] {
                const std::vector<std::string> lines = Lines();
                for (std::size_t i = before; i < lines.size(); ++i)
                    if (lines[i].rfind("event ", 0) != 0) {
                        answer = lines[i];
                        return true;
                    }
                return false;
            },
            limit);
        return answer;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::string text = ReadFileText(m_tree.PathOf("out.txt"));
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // The OnMouseEvent lines (x, y, pressed) printed from line first on.
    std::vector<std::tuple<int, int, bool>> MouseEvents(std::size_t first) const
    {
        static const std::regex pattern(R"(^event 6\(([-0-9]+), ([-0-9]+), ([-0-9]+), (\w+), (\w+)\)$)");
        std::vector<std::tuple<int, int, bool>> events;
        const std::vector<std::string> lines = Lines();
        for (std::size_t i = first; i < lines.size(); ++i) {
            std::smatch match;
            if (std::regex_match(lines[i], match, pattern))
                events.emplace_back(std::stoi(match[2]), std::stoi(match[3]), match[4] == "True");
        }
        return events;
    }

    CTempTree m_tree;
    CTestChildProcess m_host;
    std::ofstream m_script;
};

TEST_F(GlimpseLiveCaptureHostTest, PointerMovesBecomeMouseEventsUntilPaused)
{
    ASSERT_EQ(Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
    ASSERT_EQ(Send("site 320 240 hidden"), "ok");
    ASSERT_EQ(Send("advise {BF76B3D7-C971-45D8-ACCC-D47F271AD46D}"), "ok");
    ASSERT_EQ(Send("call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false"), "-> 0");
    ASSERT_EQ(Send("call AddEventHandle 0"), "-> 2");
    ASSERT_EQ(Send("call Init"), "-> 0");
    ASSERT_EQ(Send("call Start"), "-> 0");
    ASSERT_EQ(Send("pump 300"), "ok");

    const auto near = [](const std::tuple<int, int, bool>& event, int x, int y) {
        return std::abs(std::get<0>(event) - x) <= 32 && std::abs(std::get<1>(event) - y) <= 32;
    };
    std::size_t mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "150", "120"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    auto events = MouseEvents(mark);
    ASSERT_FALSE(events.empty()) << ReadFileText(m_tree.PathOf("out.txt"));
    EXPECT_TRUE(near(events.back(), 150, 120));
    EXPECT_FALSE(std::get<2>(events.back()));

    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousedown", "1", "mousemove", "170", "140"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    ASSERT_EQ(RunProgram({"xdotool", "mouseup", "1"}), 0);
    events = MouseEvents(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(near(events.back(), 170, 140));
    EXPECT_TRUE(std::get<2>(events.back()));

    ASSERT_EQ(Send("call Pause"), "-> 0");
    ASSERT_EQ(Send("pump 300"), "ok");
    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "60", "50"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    EXPECT_TRUE(MouseEvents(mark).empty());

    ASSERT_EQ(Send("call Resume"), "-> 0");
    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "80", "70"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    events = MouseEvents(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(near(events.back(), 80, 70));

    ASSERT_EQ(Send("call Stop"), "-> 0");
    ASSERT_EQ(Send("call Close"), "-> ");
    m_script << "quit\n" << std::flush;
    m_script.close();
    EXPECT_EQ(m_host.Wait(1s), 0) << ReadFileText(m_tree.PathOf("out.txt"));
}

} // namespace
