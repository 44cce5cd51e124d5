// The preview refuses a palette display: on an X server of depth 8 its Init
// fails with "创建显示失败", while the same graph on a true-colour server
// shows the preview. The graph's source is a TCP source whose server (a raw
// socket here) accepts the viewer.
#include "glimpse/core/StreamRecord.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "framework/system/Registry.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;

// Runs a viewing control with a separate preview on a private server of the
// given depth; its output, empty when the server did not start.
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
    CTestListener listener;
    std::thread server_side([&listener] {
        std::optional<CTestSocket> viewer = listener.Accept(30s);
        if (!viewer || !viewer->ReadExactly(72, 10s))
            return;
        viewer->Send(MakeConnectReplyRecord(false, true));
        viewer->WaitForClose(30s);
    });
    tree.WriteFile("script.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                                 "site 320 240 hidden\n"
                                 "call AddTCPSource false 127.0.0.1 " +
                                     std::to_string(listener.Port()) +
                                     " \"\" \"\" false 0\n"
                                     "call AddDisplayer false\n"
                                     "call Init\n"
                                     "call GetLastError\n"
                                     "quit\n");
    const int code =
        CTestChildProcess::Run({BIN + "/comhost", "--gui", tree.PathOf("script.txt")}, tree.PathOf("out.txt"), 30s,
                               {registry, "DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb"});
    server_side.join();
    EXPECT_EQ(code, 0);
    // The script's answers, without what Qt may log on the way.
    std::istringstream output(ReadFileText(tree.PathOf("out.txt")));
    std::string answers;
    for (std::string line; std::getline(output, line);) {
        if (line == "ok" || line.rfind("-> ", 0) == 0 || line.rfind("hr=", 0) == 0)
            answers += line + "\n";
    }
    return answers;
}

TEST(GlimpseDisplayerDepthTest, APaletteDisplayFailsThePreviewATrueColourOneShowsIt)
{
    bool started = false;
    const std::string palette = RunPreview(8, &started);
    if (!started)
        GTEST_SKIP() << "Xvfb cannot start a screen of depth 8 here";
    EXPECT_EQ(palette, "ok\nok\n-> 0\n-> 2\n-> -1\n-> 创建显示失败\n");

    const std::string trueColour = RunPreview(24, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(trueColour.substr(0, std::string("ok\nok\n-> 0\n-> 2\n-> 0\n").size()), "ok\nok\n-> 0\n-> 2\n-> 0\n")
        << trueColour;
}

} // namespace
