// The preview refuses a palette display: on an X server of depth 8 its Init
// fails with "创建显示失败", while the same script on a true-colour server
// shows the preview window.
#include "framework/system/Registry.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;

std::string RunPreview(int depth, bool* started)
{
    CPrivateXServer server;
    *started = server.Start(depth);
    if (!*started)
        return {};
    CTempTree tree;
    const std::string registry = std::string(CRegistry::LOCATION_VARIABLE) + "=" + tree.PathOf("registry.json");
    EXPECT_EQ(
        CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, tree.PathOf("regsvr.txt"), 20s, {registry}),
        0);
    tree.WriteFile("script.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                                 "site 320 240 hidden\n"
                                 "call AddDisplayer false\n"
                                 "call Init\n"
                                 "call GetLastError\n"
                                 "quit\n");
    const int code =
        CTestChildProcess::Run({BIN + "/comhost", "--gui", tree.PathOf("script.txt")}, tree.PathOf("out.txt"), 30s,
                               {registry, "DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(code, 0);
    return ReadFileText(tree.PathOf("out.txt"));
}

TEST(GlimpseDisplayerDepthTest, APaletteDisplayFailsThePreviewATrueColourOneShowsIt)
{
    bool started = false;
    const std::string palette = RunPreview(8, &started);
    if (!started)
        GTEST_SKIP() << "Xvfb cannot start a screen of depth 8 here";
    EXPECT_EQ(palette, "ok\nok\n-> 2\n-> -1\n-> 创建显示失败\n");

    const std::string trueColour = RunPreview(24, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(trueColour.substr(0, trueColour.find("-> ", 12)), "ok\nok\n-> 2\n-> 1\n") << trueColour;
}

} // namespace
