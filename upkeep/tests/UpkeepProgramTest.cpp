#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string UPKEEP = std::string(TAVRO_BIN_DIR) + "/Upkeep";

class CUpkeepProgramTest : public ::testing::Test
{
protected:
    std::string BoxLog() const { return ReadFileText(m_tree.PathOf("boxes.log")); }
    std::vector<std::string> Environment() const
    {
        return {"TAVRO_MESSAGE_BOX_LOG=" + m_tree.PathOf("boxes.log"), "QT_QPA_PLATFORM=offscreen",
                "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"), "XDG_DATA_HOME=" + m_tree.PathOf("data")};
    }
    int Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {UPKEEP};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        CTestChildProcess child;
        if (!child.Start(argv, CTestChildProcess::EnvironmentWith(Environment()))) {
            return -1;
        }
        // A window would keep the program running: nobody answers it.
        const std::optional<int> code = child.Wait(30s);
        return code.value_or(-2);
    }
    void SetUp() override
    {
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.WriteFile("boxes.log", "");
    }
    CTempTree m_tree;
};

TEST_F(CUpkeepProgramTest, UnreadableCommandLinesEndAtOnceWithoutAWindow)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"no argument", {}},
        {"empty argument", {""}},
        {"raw ampersand", {"\"<upd_info><title>铭学</title><desc>A & B</desc></upd_info>\""}},
        {"not XML", {"hello"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.arguments), 0);
    }
    EXPECT_EQ(BoxLog(), "");
}

TEST_F(CUpkeepProgramTest, OneUpdaterPerTitleAndTheEndSignalsEndIt)
{
    const std::string info = "\"<upd_info><title>铭学</title><version>9.0</version><is_force>true</is_force>"
                             "<url>https://127.0.0.1:9/x.run</url><exepath>/nowhere/Lectern</exepath></upd_info>\"";
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        m_tree.WriteFile("boxes.log", "");
        CTestChildProcess first;
        ASSERT_TRUE(first.Start({UPKEEP, info}, CTestChildProcess::EnvironmentWith(Environment())));
        // The first shows its notice and holds the product's lock.
        std::optional<int> second;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(first.Wait(0ms).has_value()) << "the notice keeps the first updater running";
            second = Run({info});
            if (BoxLog().find("检测到更新程序已在运行") != std::string::npos) {
                break;
            }
        }
        EXPECT_EQ(second, 0);
        EXPECT_EQ(BoxLog(), "提示\t检测到更新程序已在运行\n");

        // Another product's updater is not held back by it.
        CTestChildProcess other;
        ASSERT_TRUE(other.Start({UPKEEP, "<upd_info><title>其他</title></upd_info>"},
                                CTestChildProcess::EnvironmentWith(Environment())));
        std::this_thread::sleep_for(1500ms);
        EXPECT_FALSE(other.Wait(0ms).has_value());
        EXPECT_TRUE(other.Signal(signalNumber));
        EXPECT_EQ(other.Wait(10s), 0);

        EXPECT_TRUE(first.Signal(signalNumber));
        EXPECT_EQ(first.Wait(10s), 0) << "an end signal ends the updater cleanly";
    }
}

} // namespace
