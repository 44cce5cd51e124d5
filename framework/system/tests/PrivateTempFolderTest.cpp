#include "framework/system/PrivateTempFolder.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateTempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", m_tree.Root().c_str(), 1);
        m_expected = m_tree.PathOf("tavro-" + std::to_string(::getuid()));
    }

    CScopedEnv m_runtimeDir{"XDG_RUNTIME_DIR"};
    CScopedEnv m_tmpDir{"TMPDIR"};
    CTempTree m_tree;
    std::string m_expected;
};

TEST_F(PrivateTempFolderTest, UsesThePrivateRuntimeFolderFirst)
{
    m_tree.MakeFolder("run");
    ::chmod(m_tree.PathOf("run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", m_tree.PathOf("run").c_str(), 1);

    auto folder = CPrivateTempFolder::Get();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, m_tree.PathOf("run/tavro"));
    EXPECT_TRUE(CPrivateTempFolder::IsPrivateFolder(*folder));

    auto thumbs = CPrivateTempFolder::GetSubFolder("tavroppt");
    ASSERT_TRUE(thumbs.has_value());
    EXPECT_EQ(*thumbs, m_tree.PathOf("run/tavro/tavroppt"));
    EXPECT_FALSE(CPrivateTempFolder::GetSubFolder("../escape").has_value());
}

TEST_F(PrivateTempFolderTest, FallsBackToAFolderNamedWithTheUserId)
{
    auto folder = CPrivateTempFolder::Get();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, m_expected);
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PrivateTempFolderTest, RefusesAFolderSomeoneElseCouldHavePlanted)
{
    // A link to another folder, an open folder and a folder owned by another
    // user are all refused, never adopted or followed.
    m_tree.MakeFolder("elsewhere");
    ASSERT_EQ(::symlink(m_tree.PathOf("elsewhere").c_str(), m_expected.c_str()), 0);
    EXPECT_FALSE(CPrivateTempFolder::Get().has_value());
    ::unlink(m_expected.c_str());

    ASSERT_EQ(::mkdir(m_expected.c_str(), 0777), 0);
    ::chmod(m_expected.c_str(), 0777);
    EXPECT_FALSE(CPrivateTempFolder::Get().has_value());

    if (::getuid() == 0) {
        ::chmod(m_expected.c_str(), 0700);
        ASSERT_EQ(::chown(m_expected.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(CPrivateTempFolder::Get().has_value());
    }
}

} // namespace
