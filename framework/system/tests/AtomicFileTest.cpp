#include "framework/system/AtomicFile.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

size_t CountEntries(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileTest, WritesAndReplacesKeepingTheMode)
{
    CTempTree tree;
    std::string path = tree.PathOf("config.xml");

    ASSERT_TRUE(CAtomicFile::Save(path, "first"));
    EXPECT_EQ(ReadFileText(path), "first");
    EXPECT_EQ(ModeOf(path), 0644u);

    ::chmod(path.c_str(), 0755);
    ASSERT_TRUE(CAtomicFile::Save(path, "second"));
    EXPECT_EQ(ReadFileText(path), "second");
    EXPECT_EQ(ModeOf(path), 0755u);

    std::string secret = tree.PathOf("user.dat");
    ASSERT_TRUE(CAtomicFile::Save(secret, "token", CAtomicFile::Mode::Private));
    EXPECT_EQ(ModeOf(secret), 0600u);
    EXPECT_EQ(CountEntries(tree.Root()), 2u) << "no temporary file may stay behind";
}

TEST(AtomicFileTest, FailedWriteLeavesTheOldFileWhole)
{
    CTempTree tree;
    std::string path = tree.PathOf("courses.xml");
    tree.WriteFile("courses.xml", "old library");

    // A child process whose file size limit is far below the new content
    // stands in for a full disk: its writes fail with EFBIG.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit
        {
            1024, 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool saved = CAtomicFile::Save(path, std::string(64 * 1024, 'x'));
        ::_exit(saved ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report the failure";
    EXPECT_EQ(ReadFileText(path), "old library");
    EXPECT_EQ(CountEntries(tree.Root()), 1u) << "the temporary file must be removed";
}

TEST(AtomicFileTest, KeepsABrokenFileAsideUnderANewName)
{
    CTempTree tree;
    tree.WriteFile("courses.xml", "<CourseList><broken");
    std::string first = CAtomicFile::KeepAside(tree.PathOf("courses.xml"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind(tree.PathOf("courses.xml.broken-"), 0), 0u) << first;
    EXPECT_EQ(ReadFileText(first), "<CourseList><broken");

    tree.WriteFile("courses.xml", "second");
    std::string second = CAtomicFile::KeepAside(tree.PathOf("courses.xml"));
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadFileText(first), "<CourseList><broken");
    EXPECT_EQ(ReadFileText(second), "second");
    EXPECT_TRUE(CAtomicFile::KeepAside(tree.PathOf("missing.xml")).empty());
}

TEST(AtomicFileTest, MissingFolderFails)
{
    CTempTree tree;
    EXPECT_FALSE(CAtomicFile::Save(tree.PathOf("missing/config.xml"), "x"));
}

} // namespace
