// skindemo --rename-edit on the X server: xdotool types, the desktop
// clipboard is filled by xclip, and the warnings go to the message box log of
// the program.
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const std::string SKINDEMO = std::string(TAVRO_BIN_DIR) + "/skindemo";
const std::string WARNING_LINE = "\t课程名称不能包含\\ / : * ?< > |符号\n";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    std::vector<std::string> argv = {"timeout", "10", "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, output);
}

// Puts the text on the desktop clipboard; xclip serves it until another
// owner takes the clipboard or the object goes. True once the clipboard
// gives the text back.
class CClipboardOwner
{
public:
    bool Fill(const std::string& text, const std::string& file)
    {
        {
            std::ofstream out(file);
            out << text;
        }
        m_xclip = std::make_unique<CTestChildProcess>();
        if (!m_xclip->Start({"xclip", "-quiet", "-selection", "clipboard", "-i", file},
                            CTestChildProcess::EnvironmentWith({}))) {
            return false;
        }
        return WaitFor(
            [&] {
                std::string held;
                return RunProgram({"timeout", "5", "xclip", "-o", "-selection", "clipboard"}, &held) == 0 &&
                       held == text;
            },
            5s);
    }

private:
    std::unique_ptr<CTestChildProcess> m_xclip;
};

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(CEditRenameX11Test, TypedAndPastedNamesThroughTheWholeInputPath)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "needs the X server that test.sh starts";
    }
    CTempTree tree;
    const std::string log = tree.PathOf("boxes.log");
    const std::string output = tree.PathOf("output.txt");
    CTestChildProcess program;
    ASSERT_TRUE(program.Start(
        {SKINDEMO, "--rename-edit"},
        CTestChildProcess::EnvironmentWith({"QT_QPA_PLATFORM=xcb", "TAVRO_MESSAGE_BOX_LOG=" + log}), output));
    std::string window;
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--classname", "skindemo"}, &window), 0);
    window = window.substr(0, window.find('\n'));
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);

    ASSERT_EQ(Xdotool({"type", "--delay", "50", "ab:c"}), 0);
    ASSERT_TRUE(WaitFor([&] { return Count(ReadText(log), WARNING_LINE) == 1; }, 5s)) << ReadText(log);

    CClipboardOwner clipboard;
    ASSERT_TRUE(clipboard.Fill("x/y", tree.PathOf("bad.txt")));
    ASSERT_EQ(Xdotool({"key", "ctrl+v"}), 0);
    ASSERT_TRUE(WaitFor([&] { return Count(ReadText(log), WARNING_LINE) == 2; }, 5s)) << ReadText(log);

    CClipboardOwner good;
    ASSERT_TRUE(good.Fill("好名字", tree.PathOf("good.txt")));
    // The program reads the clipboard while it handles Ctrl+V, before it
    // takes the next key from the X server.
    ASSERT_EQ(Xdotool({"key", "ctrl+v", "Return"}), 0);
    EXPECT_EQ(program.Wait(10s), 0);
    EXPECT_NE(ReadText(output).find("abc好名字\n"), std::string::npos) << ReadText(output);
    EXPECT_EQ(Count(ReadText(log), WARNING_LINE), 2) << ReadText(log);
}

} // namespace
