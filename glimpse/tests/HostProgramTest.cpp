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

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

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
                                                    "hr=0x80004001\n"
                                                    "-> 没有文件传输通道\n");
}

} // namespace
