#include "publishing/FileBlocks.h"
#include "publishing/UploadTask.h"

#include "publishing/DigestText.h"
#include "publishing/tests/LeftOutCases.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

std::string HexOf(const Sha1Digest& digest)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0F]);
    }
    return text;
}

struct HashCase
{
    const char* name;
    std::string content;
    std::vector<std::uint32_t> blockSizes;
    const char* fileHash;
};

TEST(FileBlocksTest, BlocksAndFileHashOfKnownContents)
{
    const HashCase CASES[] = {
        {"empty", "", {0}, "vhvewKp0tNyweZQ+cFKAlsyphfg="},
        {"hello", "hello", {5}, "a0+JpU4tJ+zX6NoFtKuP2dHYsRk="},
        {"1 MiB of zeros", std::string(1048576, '\0'), {524288, 524288, 0}, "2pdfBa14G1jzVvbgFAvZk7KyU4I="},
        {"1 MiB + 1 of zeros", std::string(1048577, '\0'), {524288, 524288, 1}, "EE4oy1LyPPkyX6T9+NhaJPlATX8="},
    };
    CTempTree tree;
    for (const HashCase& c : CASES) {
        SCOPED_TRACE(c.name);
        tree.WriteFile("file", c.content);
        std::FILE* file = std::fopen(tree.PathOf("file").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<FileBlock> blocks;
        std::uint64_t length = 0;
        EXPECT_EQ(ReadFileBlocks(file, blocks, length), BlockReadResult::OK);
        std::fclose(file);

        EXPECT_EQ(length, c.content.size());
        ASSERT_EQ(blocks.size(), c.blockSizes.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].m_nSize, c.blockSizes[i]);
            EXPECT_EQ(blocks[i].m_nOffset, i * 524288u);
            EXPECT_EQ(blocks[i].m_nIndex, static_cast<int>(i));
            EXPECT_FALSE(blocks[i].m_pId);
        }
        EXPECT_EQ(Base64EncodeDigest(FileHashOf(blocks)), c.fileHash);
    }
}

TEST(FileBlocksTest, FullBlockOfZerosHasItsKnownDigest)
{
    CTempTree tree;
    tree.WriteFile("zeros", std::string(524288, '\0'));
    std::FILE* file = std::fopen(tree.PathOf("zeros").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<FileBlock> blocks;
    std::uint64_t length = 0;
    ReadFileBlocks(file, blocks, length);
    std::fclose(file);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(HexOf(blocks[0].m_pDigest), "6a521e1d2a632c26e53b83d2cc4b0edecfc1e68c");
    EXPECT_EQ(HexOf(blocks[1].m_pDigest), "da39a3ee5e6b4b0d3255bfef95601890afd80709"); // empty input
}

TEST(FileBlocksTest, BlockIdsComeFromRecordsMatchingDigestAndLength)
{
    FileBlock a;
    a.m_pDigest.fill(1);
    a.m_nSize = 524288;
    FileBlock b;
    b.m_pDigest.fill(2);
    b.m_nSize = 7;
    std::vector<FileBlock*> blocks{&a, &b};

    auto record = [](std::uint8_t digest, std::uint8_t id, std::uint32_t length) {
        BlockRecord r;
        r.digest.fill(digest);
        r.id.fill(id);
        r.length = length;
        return r;
    };
    // b's digest with another length is not b; two records for a.
    std::vector<BlockRecord> records{record(2, 9, 8), record(1, 10, 524288), record(1, 11, 524288)};

    TakeBlockIds(blocks, records, false);
    ASSERT_TRUE(a.m_pId);
    EXPECT_EQ((*a.m_pId)[0], 10);
    EXPECT_FALSE(b.m_pId);

    a.m_pId.reset();
    TakeBlockIds(blocks, records, true);
    ASSERT_TRUE(a.m_pId);
    EXPECT_EQ((*a.m_pId)[0], 11);
}

TEST(UploadTaskSizeTest, PathSizeCountsWhatTheUploadSends)
{
    CTempTree tree;
    tree.WriteFile("Math/001/a.bin", std::string(1000, 'a'));
    tree.WriteFile("Math/001/Data/b.bin", std::string(24, 'b'));
    tree.WriteFile("Math/001_backup/old.bin", std::string(5000, 'o'));
    tree.WriteFile("outside.bin", std::string(7000, 'x'));
    ASSERT_EQ(symlink(tree.PathOf("outside.bin").c_str(), tree.PathOf("Math/link.bin").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.PathOf("Math/pipe").c_str(), 0600), 0);

    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("Math")), 1024u);
    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("Math") + "/"), 1024u);
    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("outside.bin")), 7000u);
    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("Math/pipe")), 0u);
    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("missing")), 0u);

    // Sizes beyond 4 GiB are counted whole (a sparse file takes no room).
    const std::uint64_t LARGE = (5ull << 30) + 3;
    ASSERT_EQ(truncate(tree.PathOf("Math/001/a.bin").c_str(), static_cast<off_t>(LARGE)), 0);
    EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("Math")), LARGE + 24);
}

// Each case alone in a course folder: the walk counts its bytes only when
// the upload sends it.
TEST(UploadTaskSizeTest, LeftOversOfEditsAndWritesAreNotCounted)
{
    for (const LeftOutCase& c : LEFT_OUT_CASES) {
        CTempTree tree;
        tree.WriteFile(std::string("Course/") + c.path, c.path);
        EXPECT_EQ(CUploadTask::GetPathSize(tree.PathOf("Course")), c.sent ? std::string(c.path).size() : 0u) << c.path;
    }
}

TEST(UploadTaskSizeTest, BackupFolderNames)
{
    const std::pair<const char*, bool> CASES[] = {
        {"001_backup", true},   {"7_backup", true}, {"_backup", false},    {"a01_backup", false},
        {"001_backup2", false}, {"001", false},     {"001_Backup", false},
    };
    for (const auto& [name, expected] : CASES)
        EXPECT_EQ(CUploadTask::IsBackupFolderName(name), expected) << name;
}

} // namespace
