#include "glimpse/core/TraceLog.h"
#include "glimpse/core/vncLog.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the test body inside a fresh working folder, since the shipped log
// would name its file relative to it.
class DiagnosticLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        fs::current_path(m_tree.Root());
    }
    void TearDown() override { fs::current_path(m_previous); }

    CTempTree m_tree;
    fs::path m_previous;
};

TEST_F(DiagnosticLogTest, ShippedLogsWriteNothingAnywhere)
{
    EXPECT_EQ(g_vncLog.GetMode(), 0);
    EXPECT_FALSE(g_traceLog.IsOpen());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int level = -1; level <= 12; ++level)
        g_vncLog.Print(level, "level %d message\n", level);
    g_traceLog.Write("phase");
    g_traceLog.Write("phase", 3);
    g_traceLog.Write("name", "value");
    g_traceLog.Write("rate", 2.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_empty(m_tree.Root()));
}

TEST_F(DiagnosticLogTest, FileOutputStampsFiltersAndKeepsTheOldFile)
{
    m_tree.WriteFile("diag.log", "previous run\n");
    {
        vncLog log(vncLog::TO_FILE, 2, "diag.log", false);
        log.Print(3, "dropped above the level\n");
        log.Print(2, "kept\n");
        log.Print(0, "source.cpp : 12\tafter the tab\n");
        log.Print(1, "no newline");
    }
    EXPECT_EQ(ReadFileText(m_tree.PathOf("diag.log.bak")), "previous run\n");
    const std::string text = ReadFileText(m_tree.PathOf("diag.log"));
    // A ctime stamp, then the messages with "\r\n" endings; the file keeps
    // what follows a tab.
    const std::regex expected(
        R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\r\n(.*\r\n)?kept\r\n(.*\r\n)?after the tab\r\n(.*\r\n)?no newline)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;

    {
        vncLog appending(vncLog::TO_FILE, 1, "diag.log", true);
        appending.Print(1, "appended\n");
    }
    const std::string appended = ReadFileText(m_tree.PathOf("diag.log"));
    EXPECT_EQ(appended.rfind(text, 0), 0u);
    EXPECT_NE(appended.find("appended\r\n"), std::string::npos);
}

TEST_F(DiagnosticLogTest, ConsoleShowsTabsAsSpacesAndReportsAFileThatWillNotOpen)
{
    testing::internal::CaptureStdout();
    {
        vncLog log(vncLog::TO_FILE | vncLog::TO_CONSOLE, 1, "missing-folder/x.log", false);
        EXPECT_EQ(log.GetMode(), vncLog::TO_CONSOLE);
        log.Print(1, "a\tb\n");
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error opening log file missing-folder/x.log\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("a b\r\n"), std::string::npos) << out;
}

TEST_F(DiagnosticLogTest, OpenedTraceLogWritesItsFourForms)
{
    CTraceLog trace;
    ASSERT_TRUE(trace.Open(m_tree.PathOf("trace.log")));
    trace.Write("init");
    trace.Write("frames", 42);
    trace.Write("mode", "gdi");
    trace.Write("rate", 1.5);
    const std::string text = ReadFileText(m_tree.PathOf("trace.log"));
    const std::regex expected(
        R"(\d+:\d+:\d+:\d+ : init \r\n\d+:\d+:\d+ : frames : 42 \r\nmode : gdi\r\nrate : 1\.500000\r\n)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

} // namespace
