#include "framework/system/DataFolder.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(DataFolderTest, FollowsXdgDataHomeAndCreatesMissingParents)
{
    CTempTree tree;
    ::setenv("XDG_DATA_HOME", tree.PathOf("a/b/share").c_str(), 1);
    EXPECT_EQ(CDataFolder::Get(), tree.PathOf("a/b/share/Tavro/"));
    EXPECT_TRUE(std::filesystem::is_directory(tree.PathOf("a/b/share/Tavro")));
    EXPECT_EQ(CDataFolder::GetSubFolder("log"), tree.PathOf("a/b/share/Tavro/log/"));
    EXPECT_TRUE(std::filesystem::is_directory(tree.PathOf("a/b/share/Tavro/log")));
}

TEST(DataFolderTest, DefaultsToTheHomeFolderOnAFreshAccount)
{
    CTempTree tree;
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", tree.PathOf("home").c_str(), 1);
    EXPECT_EQ(CDataFolder::Get(), tree.PathOf("home/.local/share/Tavro/"));
    EXPECT_TRUE(std::filesystem::is_directory(tree.PathOf("home/.local/share/Tavro")));

    // A relative value is not a valid XDG folder and is ignored.
    ::setenv("XDG_DATA_HOME", "relative/share", 1);
    EXPECT_EQ(CDataFolder::Get(), tree.PathOf("home/.local/share/Tavro/"));
}

} // namespace
