#include "framework/system/AtomicFileWriter.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriterTest, TheTargetChangesOnlyAtCommit)
{
    CTempTree tree;
    tree.WriteFile("lesson.qvx", "the old recording");
    const std::string path = tree.PathOf("lesson.qvx");
    ::chmod(path.c_str(), 0640);

    std::string expected;
    {
        CAtomicFileWriter writer(path);
        ASSERT_TRUE(writer.IsOpen());
        // Small pieces and one larger than the writer's buffer.
        for (int i = 0; i < 300; ++i) {
            const std::string piece(499, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(writer.Write(piece));
            expected += piece;
        }
        const std::string large(200 * 1024, 'z');
        ASSERT_TRUE(writer.Write(large));
        expected += large;
        EXPECT_EQ(ReadFileText(path), "the old recording");
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadFileText(path), expected);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(tree.Root()), std::vector<std::string>{"lesson.qvx"});
}

TEST(AtomicFileWriterTest, AnUnfinishedOrFailedWriteLeavesTheOldFile)
{
    CTempTree tree;
    tree.WriteFile("lesson.qvx", "the old recording");
    const std::string path = tree.PathOf("lesson.qvx");

    {
        CAtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.Write(std::string(1000, 'x')));
    }
    EXPECT_EQ(ReadFileText(path), "the old recording");
    EXPECT_EQ(Entries(tree.Root()), std::vector<std::string>{"lesson.qvx"});

    // A child whose file size limit lies below the content stands in for a
    // full disk: a write fails, and so does every later step.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CAtomicFileWriter writer(path);
        for (int i = 0; i < 64; ++i)
            writer.Write(std::string(1024, 'y'));
        ::_exit(writer.Commit() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit must report the failed write";
    EXPECT_EQ(ReadFileText(path), "the old recording");
    EXPECT_EQ(Entries(tree.Root()), std::vector<std::string>{"lesson.qvx"});

    CAtomicFileWriter nowhere(tree.PathOf("missing/lesson.qvx"));
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Write(std::string("x")));
    EXPECT_FALSE(nowhere.Commit());
}

} // namespace
