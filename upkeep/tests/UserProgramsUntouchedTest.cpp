// The user's own recorder runs while the test suite runs. Everything the
// program tests do to their own copies (start a second recorder, close it
// through its window, the updater ending the recorder it replaces) must leave
// the user's copy alone: the tests work in a window namespace of their own
// (TAVRO_IPC_NAMESPACE) and the updater ends only the installation it
// replaces, by the program file's full path.
#include "upkeep/ProcessControl.h"

#include "framework/system/MessageTypes.h"
#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* MAIN_CAPTION = " 铭 学 ";

class UserProgramsUntouchedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* root : {"user", "test"}) {
            m_tree.MakeFolder(std::string(root) + "/home");
            m_tree.MakeFolder(std::string(root) + "/run");
            ::chmod(m_tree.PathOf(std::string(root) + "/run").c_str(), 0700);
        }
    }

    // A program environment under root; the user's has no window namespace,
    // as on a desktop.
    std::vector<std::string> Environment(const std::string& root, bool userSession) const
    {
        const char* display = std::getenv("DISPLAY");
        std::vector<std::string> environment = ProgramEnvironment(m_tree.PathOf(root), display ? display : "");
        if (userSession) {
            environment.erase(
                std::remove_if(environment.begin(), environment.end(),
                               [](const std::string& entry) { return entry.rfind("TAVRO_IPC_NAMESPACE=", 0) == 0; }),
                environment.end());
        }
        environment.insert(environment.end(), {
                                                  std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLog(root),
                                                  "TAVRO_STATISTICS=http://127.0.0.1:9",
                                                  "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                                              });
        return environment;
    }
    std::string BoxLog(const std::string& root) const { return m_tree.PathOf(root + "/boxes.txt"); }

    // ipc-send as a program of the user's desktop runs it: no namespace.
    int UserIpcSend(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), TAVRO_IPC_SEND);
        std::vector<std::string> environment = Environment("user", true);
        CTestChildProcess child;
        const std::string output = m_tree.PathOf("ipc-send-" + std::to_string(++m_sends) + ".txt");
        if (!child.Start(arguments, environment, output))
            return -1;
        return child.Wait(10s).value_or(-2);
    }
    // The user's main window answers a harmless command (WM_COMMAND id 0).
    bool UserWindowAnswers() { return UserIpcSend({"--wparam", "0", MAIN_CAPTION, "0x111"}) == 0; }

    CTempTree m_tree;
    int m_sends = 0;
};

TEST_F(UserProgramsUntouchedTest, TheUsersRecorderOutlivesWhatTheProgramTestsDo)
{
    ASSERT_NE(std::getenv("TAVRO_IPC_NAMESPACE"), nullptr) << "the test program sets a namespace of its own";
    CTestChildProcess user;
    ASSERT_TRUE(user.Start({LECTERN_PROGRAM}, Environment("user", true), m_tree.PathOf("user.out")));
    ASSERT_TRUE(WaitFor([&] { return UserWindowAnswers(); }, 30s)) << "the user's recorder never answered";
    EXPECT_FALSE(CRemoteWindow::FindWindow(MAIN_CAPTION)) << "the test's namespace does not see the user's window";

    // A program test's recorder starts normally beside it, and its close
    // through its caption reaches it alone.
    CTestChildProcess tested;
    ASSERT_TRUE(tested.Start({LECTERN_PROGRAM}, Environment("test", false), m_tree.PathOf("test.out")));
    ASSERT_TRUE(WaitFor([] { return CRemoteWindow::FindWindow(MAIN_CAPTION).has_value(); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return !ReadFileText(BoxLog("test")).empty(); }, 20s));
    ASSERT_EQ(CRemoteWindow(MAIN_CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
    EXPECT_EQ(tested.Wait(20s), 0);
    EXPECT_EQ(ReadFileText(BoxLog("test")).find("检测到铭学已在运行"), std::string::npos);

    // The updater's step that ends the recorder it replaces, for a test's
    // installation: that copy ends, the user's (the same program file name,
    // elsewhere) runs on.
    m_tree.MakeFolder("test/opt/Tavro");
    const std::string replaced = m_tree.PathOf("test/opt/Tavro/Lectern");
    fs::copy_file("/bin/sleep", replaced);
    CTestChildProcess old;
    ASSERT_TRUE(old.Start({replaced, "60"}, CTestChildProcess::EnvironmentWith({})));
    ASSERT_TRUE(WaitFor([&] { return IsProgramRunning(replaced); }, 5s));
    EXPECT_EQ(EndProgram(replaced), 1);
    EXPECT_EQ(old.Wait(5s), 128 + SIGTERM);

    EXPECT_FALSE(user.Wait(0ms).has_value()) << "the user's recorder ended";
    EXPECT_TRUE(UserWindowAnswers());
    EXPECT_EQ(ReadFileText(BoxLog("user")), "提示\t未设置视频设备\n") << "no close reached it, nor any question";

    ASSERT_EQ(UserIpcSend({"--post", MAIN_CAPTION, "0x10"}), 0); // WM_CLOSE, as the user's desktop sends it
    EXPECT_EQ(user.Wait(20s), 0);
}

} // namespace
