#include "tests/support/PrivateXServer.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds RUN_LIMIT = 20s;

// Runs glimpse-screen on display; its exit code, its output in *output.
int RunTool(const std::string& display, const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    std::vector<std::string> argv{GLIMPSE_SCREEN};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CTempTree tree;
    const std::string outputFile = tree.PathOf("output.txt");
    const int code = CTestChildProcess::Run(argv, outputFile, RUN_LIMIT, {"DISPLAY=" + display});
    if (output != nullptr)
        *output = std::filesystem::exists(outputFile) ? ReadFileText(outputFile) : std::string();
    return code;
}

int RunWithDisplay(const std::string& display, const std::vector<std::string>& argv)
{
    CTempTree tree;
    return CTestChildProcess::Run(argv, tree.PathOf("output.txt"), RUN_LIMIT, {"DISPLAY=" + display});
}

// A binary PPM of width x height in one colour.
std::string SolidPpm(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i)
        ppm += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    return ppm;
}

struct SSolidCase
{
    int depth;
    const char* colour;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

class GlimpseScreenReadTest : public ::testing::TestWithParam<SSolidCase>
{
};

TEST_P(GlimpseScreenReadTest, BothReadPathsGiveTheRootColour)
{
    const SSolidCase& c = GetParam();
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(c.depth));
    ASSERT_EQ(RunWithDisplay(server.Display(), {"xsetroot", "-solid", c.colour}), 0);

    CTempTree tree;
    const std::string shm = tree.PathOf("shm.ppm");
    const std::string getImage = tree.PathOf("getimage.ppm");
    std::string output;
    ASSERT_EQ(RunTool(server.Display(), {"read", "5", "7", "33", "20", shm}, &output), 0) << output;
    ASSERT_EQ(RunTool(server.Display(), {"read", "--no-shm", "5", "7", "33", "20", getImage}, &output), 0) << output;
    // Compared as a whole without printing the pictures.
    const std::string expected = SolidPpm(33, 20, c.red, c.green, c.blue);
    const std::string read = ReadFileText(shm);
    EXPECT_TRUE(read == expected) << "read " << read.size() << " bytes, first pixel "
                                  << (read.size() > 16 ? int(static_cast<unsigned char>(read[13])) : -1);
    EXPECT_TRUE(ReadFileText(getImage) == read);
}

INSTANTIATE_TEST_SUITE_P(Depths, GlimpseScreenReadTest,
                         ::testing::Values(SSolidCase{24, "#ff8040", 0xFF, 0x80, 0x40},
                                           SSolidCase{16, "#ff00ff", 0xFF, 0x00, 0xFF}),
                         [](const auto& info) { return "Depth" + std::to_string(info.param.depth); });

TEST(GlimpseScreenToolTest, PaletteScreenFailsToOpenAndWritesNoFile)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(8));
    CTempTree tree;
    const std::string out = tree.PathOf("out.ppm");
    std::string output;
    EXPECT_EQ(RunTool(server.Display(), {"read", "0", "0", "10", "10", out}, &output), 2);
    EXPECT_EQ(output, "open failed\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(GlimpseScreenToolTest, HookPrintsDrawingAndPointer)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(24));
    CTempTree tree;
    const std::string outputFile = tree.PathOf("hook.txt");
    CTestChildProcess hook;
    ASSERT_TRUE(hook.Start({GLIMPSE_SCREEN, "hook", "4000"},
                           CTestChildProcess::EnvironmentWith({"DISPLAY=" + server.Display()}), outputFile));
    // The pointer's first position shows that the hook is installed.
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(outputFile).find("mouse ") != std::string::npos; }, 5s));

    ASSERT_EQ(RunWithDisplay(server.Display(), {"xsetroot", "-solid", "#123456"}), 0);
    ASSERT_EQ(RunWithDisplay(server.Display(), {"xdotool", "mousemove", "123", "77"}), 0);
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(outputFile).find("mouse 123 77 0\n") != std::string::npos; }, 5s));
    ASSERT_EQ(RunWithDisplay(server.Display(), {"xdotool", "mousedown", "1"}), 0);
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(outputFile).find("mouse 123 77 1\n") != std::string::npos; }, 5s));
    ASSERT_EQ(RunWithDisplay(server.Display(), {"xdotool", "mouseup", "1"}), 0);
    EXPECT_EQ(hook.Wait(10s), 0);

    // xsetroot repaints the whole root (320 x 240): the drawrect lines
    // together cover it.
    std::vector<bool> covered(320 * 240, false);
    for (const std::string& line : Lines(ReadFileText(outputFile))) {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        if (std::sscanf(line.c_str(), "drawrect %d %d %d %d", &left, &top, &right, &bottom) != 4)
            continue;
        for (int y = std::max(top, 0); y < std::min(bottom, 240); ++y)
            for (int x = std::max(left, 0); x < std::min(right, 320); ++x)
                covered[static_cast<std::size_t>(y * 320 + x)] = true;
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
}

TEST(GlimpseScreenToolTest, HookFailsWithoutDamage)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(24, {"-extension", "DAMAGE"}));
    std::string output;
    EXPECT_EQ(RunTool(server.Display(), {"hook", "100"}, &output), 3);
}

} // namespace
