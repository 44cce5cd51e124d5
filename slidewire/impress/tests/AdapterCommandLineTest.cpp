// The adapter's command line and its single instance, as the program
// answers them: a wrong call ends at once and starts no office.
#include "framework/system/SingleInstanceLock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AdapterCommandLineTest : public ::testing::Test
{
protected:
    AdapterCommandLineTest()
    {
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.WriteFile("show.odp", "not looked at before the office opens it");
        // Stands in for the office: it leaves a mark when it is started.
        m_tree.WriteFile("soffice", "#!/bin/sh\necho \"$@\" > \"" + m_tree.PathOf("office-started") + "\"\n");
        ::chmod(m_tree.PathOf("soffice").c_str(), 0755);
    }

    // Runs the adapter to its end; its exit code, its output in *output.
    int Adapter(const std::vector<std::string>& arguments, std::string* output)
    {
        std::vector<std::string> argv = {TAVRO_SLIDEWIRE_IMPRESS};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string outputFile = m_tree.PathOf("adapter.txt");
        fs::remove(outputFile);
        const int code = CTestChildProcess::Run(argv, outputFile, 30s);
        *output = ReadFileText(outputFile);
        return code;
    }

    bool OfficeStarted() const { return fs::exists(m_tree.PathOf("office-started")); }

    CTempTree m_tree;
    CScopedEnv m_runtimeFolder{"XDG_RUNTIME_DIR", m_tree.PathOf("run")};
    CScopedEnv m_office{"TAVRO_SOFFICE", m_tree.PathOf("soffice")};
    CScopedEnv m_registryFile{"TAVRO_REGISTRY_FILE", m_tree.PathOf("registry.json")};
};

TEST_F(AdapterCommandLineTest, AWrongCallOrAFileThatCannotBeReadEndsWithTwoAndTheUsage)
{
    m_tree.MakeFolder("folder.odp");
    const std::vector<std::vector<std::string>> calls = {
        {},
        {m_tree.PathOf("show.odp"), m_tree.PathOf("show.odp")},
        {"--help"},
        {"-env:UserInstallation=file:///tmp/x"},
        {m_tree.PathOf("missing.odp")},
        {m_tree.PathOf("folder.odp")},
        {""},
    };
    for (const std::vector<std::string>& call : calls) {
        SCOPED_TRACE(call.empty() ? "(no argument)" : call[0]);
        std::string output;
        EXPECT_EQ(Adapter(call, &output), 2) << output;
        EXPECT_NE(output.find("usage: slidewire-impress <presentation file>"), std::string::npos) << output;
    }
    EXPECT_FALSE(OfficeStarted());
}

TEST_F(AdapterCommandLineTest, ASecondAdapterOfTheUserEndsWithOneAndStartsNoOffice)
{
    std::optional<CSingleInstanceLock> first = CSingleInstanceLock::TryAcquire("slidewire-impress");
    ASSERT_TRUE(first.has_value());
    std::string output;
    EXPECT_EQ(Adapter({m_tree.PathOf("show.odp")}, &output), 1);
    EXPECT_NE(output.find("slidewire-impress already runs"), std::string::npos) << output;
    EXPECT_FALSE(OfficeStarted());
}

} // namespace
