#include "trimmer/media/ChapterBackup.h"

#include "trimmer/media/tests/ChapterFixture.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ChapterBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.WriteFile("course/001/Flarebox/Data/tavroPresentation.xml", "<presentation/>");
        m_tree.WriteFile("course/001/Flarebox/Data/screen.mp4", "screen bytes");
        m_tree.WriteFile("course/001/Flarebox/Images/screen_1.jpg", "jpeg");
        fs::create_symlink("Data/screen.mp4", Chapter() + "/Flarebox/link.mp4");
        m_original = TreeContents(Chapter());
    }

    std::string Chapter() const { return m_tree.PathOf("course/001"); }
    std::string Course() const { return m_tree.PathOf("course"); }
    // The entries of the course folder.
    std::vector<std::string> CourseEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Course())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempTree m_tree;
    std::map<std::string, std::string> m_original;
};

TEST_F(ChapterBackupTest, TheFirstBackupCopiesTheChapterAndLaterOnesLeaveItAlone)
{
    CChapterBackup backup(Chapter());
    EXPECT_FALSE(backup.HasBackup());
    ASSERT_TRUE(backup.EnsureBackup()) << backup.ErrorText();
    EXPECT_EQ(TreeContents(backup.BackupFolder()), m_original);
    EXPECT_EQ(CourseEntries(), (std::vector<std::string>{"001", "001_backup"}));

    // The chapter changes and is saved again: the backup keeps the state
    // before the first save.
    m_tree.WriteFile("course/001/Flarebox/Data/screen.mp4", "cut screen");
    ASSERT_TRUE(CChapterBackup(Chapter() + "/").EnsureBackup());
    EXPECT_EQ(TreeContents(backup.BackupFolder()), m_original);
}

TEST_F(ChapterBackupTest, ALeftoverOfACrashedBackupIsDeletedAndRedone)
{
    // A copy that stopped half way: it must never count as the backup.
    m_tree.WriteFile("course/001_backup.tmp/Flarebox/Data/screen.mp4", "half");
    m_tree.WriteFile("course/001_backup.tmp/stray.txt", "stray");
    CChapterBackup backup(Chapter());
    EXPECT_FALSE(backup.HasBackup());
    ASSERT_TRUE(backup.EnsureBackup());
    EXPECT_EQ(TreeContents(backup.BackupFolder()), m_original);
    EXPECT_EQ(CourseEntries(), (std::vector<std::string>{"001", "001_backup"}));
}

TEST_F(ChapterBackupTest, ABackupThatCannotBeWrittenFailsAndLeavesNothing)
{
    CReadOnlyFolder readOnly(Course());
    if (!readOnly.Active()) {
        GTEST_SKIP() << "the course folder cannot be made read-only here";
    }
    CChapterBackup backup(Chapter());
    EXPECT_FALSE(backup.EnsureBackup());
    EXPECT_FALSE(backup.ErrorText().empty());
    readOnly.Release();
    EXPECT_EQ(CourseEntries(), (std::vector<std::string>{"001"}));
    EXPECT_EQ(TreeContents(Chapter()), m_original);
}

TEST_F(ChapterBackupTest, RestorePutsTheBackupInTheChaptersPlace)
{
    CChapterBackup backup(Chapter());
    ASSERT_TRUE(backup.EnsureBackup());
    m_tree.WriteFile("course/001/Flarebox/Data/screen.mp4", "cut screen");
    m_tree.WriteFile("course/001/Flarebox/Data/new.txt", "added later");
    // Leftovers of a restore that crashed.
    m_tree.WriteFile("course/001.restore.tmp/partial.txt", "partial");
    m_tree.WriteFile("course/001.old/old.txt", "old");

    EXPECT_EQ(backup.Restore(), CChapterBackup::ERestore::Restored) << backup.ErrorText();
    EXPECT_EQ(TreeContents(Chapter()), m_original);
    EXPECT_EQ(TreeContents(backup.BackupFolder()), m_original);
    EXPECT_EQ(CourseEntries(), (std::vector<std::string>{"001", "001_backup"}));
}

TEST_F(ChapterBackupTest, ARestoreThatCannotCopyLeavesTheChapterUntouched)
{
    CChapterBackup backup(Chapter());
    EXPECT_EQ(backup.Restore(), CChapterBackup::ERestore::NotRestored); // no backup
    ASSERT_TRUE(backup.EnsureBackup());
    m_tree.WriteFile("course/001/Flarebox/Data/screen.mp4", "cut screen");
    const auto edited = TreeContents(Chapter());
    {
        CReadOnlyFolder readOnly(Course());
        if (!readOnly.Active()) {
            GTEST_SKIP() << "the course folder cannot be made read-only here";
        }
        EXPECT_EQ(backup.Restore(), CChapterBackup::ERestore::NotRestored);
    }
    EXPECT_EQ(TreeContents(Chapter()), edited);
    EXPECT_EQ(CourseEntries(), (std::vector<std::string>{"001", "001_backup"}));
}

} // namespace
