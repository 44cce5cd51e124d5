#include "lectern/app/ComponentRegistrar.h"

#include "framework/com/ComLibraryRecord.h"
#include "framework/system/Registry.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A stand-in for the registration tool: records each run's arguments and
// whether it was asked to stay hidden.
void WriteRecordingTool(const CTempTree& tree, const std::string& folder)
{
    tree.WriteFile(
        folder + "/regsvr",
        "#!/bin/sh\nprintf '%s|%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" \"$TAVRO_SHOW_WINDOW\" >> \"$(dirname \"$0\")/runs.txt\"\n");
    ::chmod(tree.PathOf(folder + "/regsvr").c_str(), 0755);
}

std::vector<std::string> WaitForRuns(const CTempTree& tree, const std::string& folder, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> runs;
    while (std::chrono::steady_clock::now() < deadline) {
        runs = Lines(ReadFileText(tree.PathOf(folder + "/runs.txt")));
        if (runs.size() >= count)
            break;
        std::this_thread::sleep_for(20ms);
    }
    return runs;
}

TEST(ComponentRegistrarTest, RegistersEachLibraryThatIsThereWithTheToolHiddenAndWithoutAShell)
{
    CTempTree tree;
    // Blanks and a "$" in the folder would break a command line given to a shell.
    const std::string folder = "program $folder";
    WriteRecordingTool(tree, folder);
    tree.WriteFile(folder + "/Slidewire.so", "");
    tree.WriteFile(folder + "/Tapedeck.so", "");
    const std::string programFolder = tree.PathOf(folder);

    std::vector<std::string> started;
    for (const CComponentRegistrar::Started& run : CComponentRegistrar::RegisterComponents(programFolder)) {
        EXPECT_GT(run.Pid, 0) << run.Library;
        started.push_back(run.Library);
    }

    // Glimpse.so is not built: skipped, the others are started in their order.
    EXPECT_THAT(started, ElementsAre(programFolder + "/Slidewire.so", programFolder + "/Tapedeck.so"));
    // The runs are detached, so they may finish in any order.
    EXPECT_THAT(WaitForRuns(tree, folder, 2), UnorderedElementsAre("2|/s|" + programFolder + "/Slidewire.so|0",
                                                                   "2|/s|" + programFolder + "/Tapedeck.so|0"));
}

TEST(ComponentRegistrarTest, SkipsALibraryThatIsRegisteredAndUnchangedUntilItsFileChanges)
{
    CTempTree tree;
    CScopedEnv registryFile(CRegistry::LOCATION_VARIABLE, tree.PathOf("registry.json"));
    WriteRecordingTool(tree, "bin");
    for (const std::string& name : CComponentRegistrar::ComponentFileNames())
        tree.WriteFile("bin/" + name, name);
    const std::string programFolder = tree.PathOf("bin");
    ASSERT_TRUE(CComLibraryRecord::Record(programFolder + "/Glimpse.so"));

    auto startedLibraries = [&] {
        std::vector<std::string> started;
        for (const CComponentRegistrar::Started& run : CComponentRegistrar::RegisterComponents(programFolder))
            started.push_back(run.Library);
        return started;
    };
    EXPECT_THAT(startedLibraries(), ElementsAre(programFolder + "/Slidewire.so", programFolder + "/Tapedeck.so"));
    // A new build of the library is registered again.
    std::ofstream(programFolder + "/Glimpse.so", std::ios::app) << " rebuilt";
    EXPECT_THAT(startedLibraries(), ElementsAre(programFolder + "/Slidewire.so", programFolder + "/Glimpse.so",
                                                programFolder + "/Tapedeck.so"));
}

TEST(ComponentRegistrarTest, WithoutTheToolNothingIsStarted)
{
    CTempTree tree;
    for (const std::string& name : CComponentRegistrar::ComponentFileNames())
        tree.WriteFile("bin/" + name, "");

    EXPECT_TRUE(CComponentRegistrar::RegisterComponents(tree.PathOf("bin")).empty());
}

} // namespace
