#include "lectern/app/FreshInstallMarker.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FreshInstallMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("data");
        m_tree.MakeFolder("exe");
    }
    CFreshInstallMarker Marker() const { return CFreshInstallMarker(m_tree.PathOf("data"), m_tree.PathOf("exe")); }

    CTempTree m_tree;
};

TEST_F(FreshInstallMarkerTest, TheDataFolderComesFirstAndAShownMarkerIsGone)
{
    struct Case
    {
        const char* name;
        bool inData;
        bool besideProgram;
        const char* expected; // the folder whose marker is found, or null
    };
    const Case cases[] = {
        {"no marker", false, false, nullptr},
        {"in the data folder", true, false, "data"},
        {"beside the program", false, true, "exe"},
        {"in both", true, true, "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inData)
            m_tree.WriteFile("data/FreshInstall", "");
        if (c.besideProgram)
            m_tree.WriteFile("exe/FreshInstall", "");
        CFreshInstallMarker marker = Marker();
        ASSERT_EQ(marker.Find(), c.expected != nullptr);
        if (c.expected == nullptr)
            continue;
        const std::string path = m_tree.PathOf(std::string(c.expected) + "/FreshInstall");
        EXPECT_EQ(marker.Found(), path);
        marker.Retire();
        EXPECT_FALSE(fs::exists(path));
        // A second marker (in both folders) is the next start's guide; clear it.
        fs::remove(m_tree.PathOf("data/FreshInstall"));
        fs::remove(m_tree.PathOf("exe/FreshInstall"));
        EXPECT_FALSE(Marker().Find());
    }
}

TEST_F(FreshInstallMarkerTest, AMarkerThatCannotBeDeletedIsNotedUntilANewInstallationWritesANewOne)
{
    m_tree.WriteFile("exe/FreshInstall", "");
    {
        CReadOnlyFolder readOnly(m_tree.PathOf("exe"));
        if (!readOnly.Active())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        CFreshInstallMarker marker = Marker();
        ASSERT_TRUE(marker.Find());
        marker.Retire();
        EXPECT_TRUE(fs::exists(m_tree.PathOf("exe/FreshInstall")));
        EXPECT_FALSE(Marker().Find()) << "the guide would come back at every start";
    }
    // A new installation writes the marker anew.
    fs::remove(m_tree.PathOf("exe/FreshInstall"));
    m_tree.WriteFile("exe/FreshInstall", "");
    struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_tree.PathOf("exe/FreshInstall").c_str(), times, 0), 0);
    EXPECT_TRUE(Marker().Find());
}

} // namespace
