// The installer package made by scripts/make-installer.sh from a small
// program folder: what it ships, and the first-run marker it leaves.
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string SCRIPTS = TAVRO_SOURCE_DIR "/scripts/";

// The entries scripts/installer-contents.txt names.
std::vector<std::string> ShippedEntries()
{
    std::vector<std::string> entries;
    std::ifstream in(SCRIPTS + "installer-contents.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            entries.push_back(line);
    }
    return entries;
}

std::set<std::string> TopLevelNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class InstallerPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const std::string& entry : ShippedEntries()) {
            if (entry == "images" || entry == "Template")
                m_tree.WriteFile("bin/" + entry + "/inside/picture.png", "picture");
            else
                m_tree.WriteFile("bin/" + entry, "#!/bin/sh\n");
        }
        // Benchmarks, demonstrations and test peers live in the same folder.
        for (const char* extra : {"recorder_vs_ffmpeg", "glimpse_codec_bench", "cloudstub", "fwdemo", "skindemo",
                                  "tapedeck_vs_ffmpeg", "FreshInstall"})
            m_tree.WriteFile(std::string("bin/") + extra, "not for users");
    }

    int Pack(std::string* output)
    {
        return RunProgram({SCRIPTS + "make-installer.sh", m_tree.PathOf("bin"), m_package}, output);
    }
    int Install(std::string* output)
    {
        const CScopedEnv target("TAVRO_INSTALL_DIR", m_target);
        return RunProgram({"sh", m_package, "/S"}, output);
    }

    CTempTree m_tree;
    const std::string m_package = m_tree.PathOf("out/TavroSetup.run");
    const std::string m_target = m_tree.PathOf("opt/Tavro");
};

TEST_F(InstallerPackageTest, ShipsOnlyTheListedEntries)
{
    std::string output;
    ASSERT_EQ(Pack(&output), 0) << output;
    ASSERT_EQ(Install(&output), 0) << output;
    const std::vector<std::string> shipped = ShippedEntries();
    std::set<std::string> expected(shipped.begin(), shipped.end());
    // The recorder loads its screen recorder as a module at the first recording.
    for (const char* program :
         {"Lectern", "Trimmer", "Leafer", "Upkeep", "ScreenRecorder.so", "mp4cat", "regsvr", "images", "Template"})
        EXPECT_EQ(expected.count(program), 1u) << program << " must be shipped";
    expected.insert(".tavro-installation");
    expected.insert("FreshInstall"); // written by the installer, not copied
    EXPECT_EQ(TopLevelNames(m_target), expected);
    EXPECT_TRUE(fs::exists(m_target + "/images/inside/picture.png"));
    EXPECT_EQ(ReadFileText(m_target + "/FreshInstall"), "") << "the build's stray marker was not shipped";

    // A listed entry missing from the program folder fails the packing.
    fs::remove(m_tree.PathOf("bin/mp4cat"));
    EXPECT_NE(Pack(&output), 0);
    EXPECT_NE(output.find("mp4cat is missing"), std::string::npos) << output;
}

TEST_F(InstallerPackageTest, OnlyAFreshInstallationGetsTheFirstRunMarker)
{
    std::string output;
    ASSERT_EQ(Pack(&output), 0) << output;
    struct Step
    {
        const char* name;
        bool markerBefore; // the installed copy still has its marker
        bool markerAfter;
    };
    const Step steps[] = {
        {"a fresh installation", false, true},
        {"an update before the first start carries the marker over", true, true},
        {"an update after the guide was shown", false, false},
    };
    bool first = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!first && !step.markerBefore)
            fs::remove(m_target + "/FreshInstall"); // Lectern deletes it after the guide
        first = false;
        ASSERT_EQ(Install(&output), 0) << output;
        EXPECT_EQ(fs::exists(m_target + "/FreshInstall"), step.markerAfter);
    }

    // An empty folder that exists already is a fresh installation too.
    fs::remove_all(m_target);
    fs::create_directories(m_target);
    ASSERT_EQ(Install(&output), 0) << output;
    EXPECT_TRUE(fs::exists(m_target + "/FreshInstall"));
}

} // namespace
