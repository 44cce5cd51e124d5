#include "upkeep/UpdateInfo.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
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
    // True once a process holds the flock of the updater lock for `title`.
    // Read from /proc/locks, so that looking never takes the lock itself (a
    // probe that did could turn the updater away).
    bool LockHeld(const std::string& title) const
    {
        struct stat status
        {
        };
        const std::string path = m_tree.PathOf("run/tavro/" + UpdaterInstanceName(title) + ".lock");
        if (::stat(path.c_str(), &status) != 0) {
            return false;
        }
        std::ifstream locks("/proc/locks");
        const std::string inode = ":" + std::to_string(status.st_ino);
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, kind, mode, access, pid, device;
            fields >> number >> kind >> mode >> access >> pid >> device;
            if (kind == "FLOCK" && device.size() > inode.size() &&
                device.compare(device.size() - inode.size(), inode.size(), inode) == 0) {
                return true;
            }
        }
        return false;
    }
    // Waits until the running `first` holds the lock for `title`, then starts
    // a second updater with `info`; returns its exit status.
    std::optional<int> SecondUpdaterMeets(CTestChildProcess& first, const std::string& title, const std::string& info)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!LockHeld(title) && std::chrono::steady_clock::now() < deadline) {
            EXPECT_FALSE(first.Wait(0ms).has_value()) << "the notice keeps the first updater running";
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_TRUE(LockHeld(title));
        return Run({info});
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
        EXPECT_EQ(SecondUpdaterMeets(first, "铭学", info), 0);
        EXPECT_EQ(BoxLog(), "提示\t检测到更新程序已在运行\n");

        // Another product's updater is not held back by it. Once it holds its
        // own lock it has blocked the end signals, so its watcher sees the one
        // sent below.
        m_tree.WriteFile("boxes.log", "");
        const std::string otherInfo = "<upd_info><title>其他</title></upd_info>";
        CTestChildProcess other;
        ASSERT_TRUE(other.Start({UPKEEP, otherInfo}, CTestChildProcess::EnvironmentWith(Environment())));
        EXPECT_EQ(SecondUpdaterMeets(other, "其他", otherInfo), 0);
        EXPECT_EQ(BoxLog(), "提示\t检测到更新程序已在运行\n");
        EXPECT_TRUE(other.Signal(signalNumber));
        EXPECT_EQ(other.Wait(20s), 0);

        EXPECT_TRUE(first.Signal(signalNumber));
        EXPECT_EQ(first.Wait(20s), 0) << "an end signal ends the updater cleanly";
    }
}

} // namespace
