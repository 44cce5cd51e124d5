#include "framework/system/FileOperation.h"
#include "framework/system/DirectoryWalker.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Titles(const std::vector<FolderEntry>& entries)
{
    std::vector<std::string> titles;
    for (const FolderEntry& entry : entries)
        titles.push_back(entry.Title);
    return titles;
}

std::vector<std::string> Walk(const std::string& root, bool recurse)
{
    DirectoryWalker walker(root);
    std::vector<std::string> seen;
    std::string path;
    bool isFolder = false;
    while (walker.Next(&isFolder, path, recurse))
        seen.push_back(path.substr(root.size() + 1) + (isFolder ? "/" : ""));
    return seen;
}

TEST(FileOperationTest, SortsChapterFoldersNumericallyAndNamesWithoutCase)
{
    CTempTree tree;
    for (const char* name :
         {"10", "002", "navigate", "1", "Model", "2", "1.5", "4294967296", "99999999999999999999", "4294967297"})
        tree.MakeFolder(std::string("course/") + name);
    tree.WriteFile("course/index.htm", "");

    std::vector<FolderEntry> entries;
    CFileOperation().ListFolderEntries(tree.PathOf("course"), entries, false, true, false);
    SortFolderEntries(entries);

    // "1.5" has the title "1"; 002 and 2 have the same value and compare as text.
    // Names too long for an int still sort by value, after the short ones.
    std::vector<std::string> expected{
        "1", "1", "002", "2", "10", "4294967296", "4294967297", "99999999999999999999", "Model", "navigate"};
    EXPECT_EQ(Titles(entries), expected);
    for (const FolderEntry& entry : entries) {
        EXPECT_EQ(entry.Root, tree.PathOf("course/"));
        EXPECT_EQ(entry.IsDirectory, 1);
    }
}

TEST(FileOperationTest, TellsNumericTitles)
{
    EXPECT_TRUE(IsNumericString("001"));
    EXPECT_TRUE(IsNumericString(""));
    EXPECT_FALSE(IsNumericString("1a"));
    EXPECT_FALSE(IsNumericString("-1"));
    EXPECT_FALSE(IsNumericString("\xA3\xB1")); // a full-width digit is no digit
}

TEST(FileOperationTest, ComparesAndCountsOnDigitTextsOfAnyLength)
{
    struct Case
    {
        std::string Left, Right;
        int Order;
    };
    const Case orders[] = {
        {"2", "10", -1}, {"010", "10", 0}, {"", "0", 0}, {"99999999999999999999", "2147483647", 1}, {"7", "0007", 0},
    };
    for (const Case& c : orders) {
        SCOPED_TRACE(c.Left + " vs " + c.Right);
        EXPECT_EQ(CompareDigitValues(c.Left, c.Right), c.Order);
        EXPECT_EQ(CompareDigitValues(c.Right, c.Left), -c.Order);
    }
    const std::pair<std::string, std::string> sums[] = {
        {"", "1"}, {"0", "1"}, {"009", "010"}, {"999", "1000"}, {"2147483647", "2147483648"},
    };
    for (const auto& [digits, next] : sums)
        EXPECT_EQ(DigitsPlusOne(digits), next) << digits;
}

TEST(FileOperationTest, ListsAFolderBeforeItsContentsAndSkipsFilesOnRequest)
{
    CTempTree tree;
    tree.WriteFile("a/b/c.txt", "c");
    tree.WriteFile("a/d.txt", "d");

    std::vector<FolderEntry> all;
    CFileOperation().ListFolderEntries(tree.PathOf("a"), all, true, true, true);
    auto position = [&all](const std::string& relative) {
        return std::find_if(all.begin(), all.end(), [&](const FolderEntry& e) { return e.Path.ends_with(relative); }) -
               all.begin();
    };
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(position("a/b"), position("a/b/c.txt"));

    std::vector<FolderEntry> folders;
    CFileOperation().ListFolderEntries(tree.PathOf("a"), folders, false, true, false);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].Path, tree.PathOf("a/b"));
}

TEST(FileOperationTest, DeletesTreesButNeverThroughLinks)
{
    CTempTree tree;
    tree.WriteFile("course/001/Flarebox/Data/screen.mp4", "video");
    tree.WriteFile("outside/keep.txt", "precious");
    ASSERT_EQ(::symlink(tree.PathOf("outside").c_str(), tree.PathOf("course/001/link").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("outside/keep.txt").c_str(), tree.PathOf("course/file-link").c_str()), 0);

    EXPECT_TRUE(CFileOperation().DeletePath(tree.PathOf("course/")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree.PathOf("course"))));
    EXPECT_EQ(ReadFileText(tree.PathOf("outside/keep.txt")), "precious");

    // A link given directly is removed as a link.
    ASSERT_EQ(::symlink(tree.PathOf("outside").c_str(), tree.PathOf("alias").c_str()), 0);
    EXPECT_TRUE(CFileOperation().DeletePath(tree.PathOf("alias")));
    EXPECT_TRUE(fs::exists(tree.PathOf("outside/keep.txt")));
    EXPECT_FALSE(CFileOperation().DeleteFolderTree(tree.PathOf("outside/keep.txt")));

    EXPECT_TRUE(CFileOperation().DeletePath(tree.PathOf("never-was")));
}

TEST(FileOperationTest, DeletesANameWithPatternCharactersLiterally)
{
    // A shell or finder pattern would match the neighbours too; the name
    // given is the only one deleted, a file or a folder alike. A backslash is
    // part of a name here, not a separator to drop.
    for (const char* name : {"a*.txt", "a?.txt", "[ab].txt", "*", "a.txt\\"}) {
        SCOPED_TRACE(name);
        CTempTree tree;
        const std::vector<std::string> neighbours{"a.txt", "b.txt", "ab.txt", "aa.txt", "sub/keep.txt"};
        for (const std::string& neighbour : neighbours)
            tree.WriteFile(neighbour, "keep");
        if (std::string(name) == "*")
            tree.WriteFile(std::string(name) + "/inside.txt", "gone");
        else
            tree.WriteFile(name, "gone");

        EXPECT_TRUE(CFileOperation().DeletePath(tree.PathOf(name)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree.PathOf(name))));
        // Now nothing of that name exists: it counts as deleted, and still
        // nothing that the pattern would match is touched.
        EXPECT_TRUE(CFileOperation().DeletePath(tree.PathOf(name)));
        for (const std::string& neighbour : neighbours)
            EXPECT_TRUE(fs::exists(tree.PathOf(neighbour))) << neighbour;
    }
}

TEST(FileOperationTest, RefusesToDeleteRootHomeOrNothing)
{
    CTempTree tree;
    tree.WriteFile("home/notes.txt", "mine");
    ::setenv("HOME", tree.PathOf("home").c_str(), 1);

    for (const std::string& path : {std::string(), std::string("/"), tree.PathOf("home"), tree.PathOf("home/")})
        EXPECT_FALSE(CFileOperation().DeletePath(path)) << path;
    EXPECT_FALSE(CFileOperation().DeleteFolderTree(tree.PathOf("home")));
    EXPECT_EQ(ReadFileText(tree.PathOf("home/notes.txt")), "mine");
}

TEST(FileOperationTest, CopiesATreeKeepingModesLinksAndExistingFiles)
{
    CTempTree tree;
    tree.WriteFile("Template/Basic/Leafer", "#!/bin/sh\n");
    ::chmod(tree.PathOf("Template/Basic/Leafer").c_str(), 0755);
    tree.WriteFile("Template/Basic/model/images/a.png", "new a");
    tree.WriteFile("Template/Basic/index.htm", "template");
    tree.WriteFile("outside/secret.txt", "outside");
    ASSERT_EQ(::symlink(tree.PathOf("outside").c_str(), tree.PathOf("Template/Basic/link").c_str()), 0);
    tree.WriteFile("course/index.htm", "old");
    tree.WriteFile("course/mine.txt", "kept");
    tree.WriteFile("Template/Basic/model/global.js", "template js");
    tree.MakeFolder("course/model");
    ASSERT_EQ(::symlink(tree.PathOf("outside/secret.txt").c_str(), tree.PathOf("course/model/global.js").c_str()), 0);

    ASSERT_TRUE(CopyFolderTree(tree.PathOf("Template/Basic"), tree.PathOf("course")));

    EXPECT_EQ(ReadFileText(tree.PathOf("course/index.htm")), "template");
    EXPECT_EQ(ReadFileText(tree.PathOf("course/mine.txt")), "kept");
    EXPECT_EQ(ReadFileText(tree.PathOf("course/model/images/a.png")), "new a");
    EXPECT_EQ(::access(tree.PathOf("course/Leafer").c_str(), X_OK), 0) << "a copied program stays executable";
    EXPECT_TRUE(fs::is_symlink(tree.PathOf("course/link")));
    EXPECT_EQ(fs::read_symlink(tree.PathOf("course/link")), tree.PathOf("outside"));
    EXPECT_FALSE(fs::exists(tree.PathOf("course/secret.txt")));
    EXPECT_EQ(ReadFileText(tree.PathOf("outside/secret.txt")), "outside") << "never written through a link";
    EXPECT_FALSE(fs::is_symlink(tree.PathOf("course/model/global.js")));
    EXPECT_EQ(ReadFileText(tree.PathOf("course/model/global.js")), "template js");
}

TEST(FileOperationTest, CopyBuildsTargetsFromTheRelativePath)
{
    // The source folder's name occurs again further down; the copy must not
    // rewrite that inner occurrence.
    CTempTree tree;
    tree.WriteFile("src/a/src/b.txt", "deep");
    ASSERT_TRUE(CopyFolderTree(tree.PathOf("src"), tree.PathOf("dst")));
    EXPECT_EQ(ReadFileText(tree.PathOf("dst/a/src/b.txt")), "deep");
}

TEST(FileOperationTest, CopyFailsOnAFileItCannotCopyAtAnyDepth)
{
    // A folder in the destination where the source has a file: that file
    // cannot be copied, whether it sits at the top or deep in a sub-folder.
    for (const char* file : {"screen.mp4", "Flarebox/Data/screen.mp4"}) {
        SCOPED_TRACE(file);
        CTempTree tree;
        tree.WriteFile(std::string("src/") + file, "recording");
        tree.MakeFolder(std::string("dst/") + file);
        EXPECT_FALSE(CopyFolderTree(tree.PathOf("src"), tree.PathOf("dst")));
    }
}

TEST(FileOperationTest, CopyFromAMissingSourceCopiesNothingAndSucceeds)
{
    CTempTree tree;
    EXPECT_TRUE(CopyFolderTree(tree.PathOf("missing"), tree.PathOf("dst")));
    EXPECT_TRUE(fs::is_directory(tree.PathOf("dst")));
    EXPECT_TRUE(fs::is_empty(tree.PathOf("dst")));
    EXPECT_FALSE(CopyFolderTree(tree.PathOf("missing"), tree.PathOf("no/such/parent")));
}

TEST(FileOperationTest, SyncFlushesATreeWithoutFollowingItsLinks)
{
    CTempTree tree;
    tree.WriteFile("src/a/b.txt", "x");
    // A link that leads nowhere: following it would fail the flush.
    fs::create_symlink("/nonexistent/target", tree.PathOf("src/a/dangling"));
    EXPECT_TRUE(SyncFolderTree(tree.PathOf("src")));
    EXPECT_TRUE(SyncFolder(tree.PathOf("src/a")));
    EXPECT_FALSE(SyncFolderTree(tree.PathOf("missing")));
    EXPECT_FALSE(SyncFolder(tree.PathOf("src/a/b.txt")));
}

TEST(FileOperationTest, KnowsTheProgramFolder)
{
    EXPECT_EQ(CFileOperation().GetExeFolder(), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(DirectoryWalkerTest, WalksDepthFirstInSortedOrder)
{
    CTempTree tree;
    tree.WriteFile("a/d.txt", "d");
    tree.WriteFile("a/b/c.txt", "c");
    tree.WriteFile("a/10/x.mp4", "x");
    tree.WriteFile("a/9/y.mp4", "y");
    tree.MakeFolder("a/empty");

    std::vector<std::string> expected{"9/", "9/y.mp4", "10/", "10/x.mp4", "b/", "b/c.txt", "d.txt", "empty/"};
    EXPECT_EQ(Walk(tree.PathOf("a"), true), expected);

    std::vector<std::string> topOnly{"9/", "10/", "b/", "d.txt", "empty/"};
    EXPECT_EQ(Walk(tree.PathOf("a"), false), topOnly);
}

TEST(DirectoryWalkerTest, ReportsLinksWithoutEnteringThem)
{
    CTempTree tree;
    tree.WriteFile("outside/secret.txt", "s");
    tree.WriteFile("course/a.txt", "a");
    ASSERT_EQ(::symlink(tree.PathOf("outside").c_str(), tree.PathOf("course/link").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("course").c_str(), tree.PathOf("course/loop").c_str()), 0);

    std::vector<std::string> expected{"a.txt", "link", "loop"};
    EXPECT_EQ(Walk(tree.PathOf("course"), true), expected);
}

TEST(DirectoryWalkerTest, WalksLongPathsAndEmptyOrMissingFolders)
{
    CTempTree tree;
    std::string deep = "long";
    while (deep.size() < 300)
        deep += "/" + std::string(40, 'd');
    tree.WriteFile(deep + "/file.txt", "x");

    std::vector<std::string> seen = Walk(tree.PathOf("long"), true);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("long/" + seen.back(), deep + "/file.txt");

    EXPECT_TRUE(Walk(tree.PathOf("long/" + std::string(40, 'd') + "/missing"), true).empty());
}

} // namespace

TEST(FileOperationTest, RenameNoReplaceNeverReplacesAnExistingTarget)
{
    CTempTree tree;
    tree.WriteFile("course/001/a.txt", "a");
    tree.WriteFile("taken-file", "mine");
    tree.MakeFolder("taken-folder/inside");

    EXPECT_TRUE(CFileOperation::RenameNoReplace(tree.PathOf("course"), tree.PathOf("renamed")));
    EXPECT_FALSE(fs::exists(tree.PathOf("course")));
    EXPECT_TRUE(fs::exists(tree.PathOf("renamed/001/a.txt")));

    for (const char* target : {"taken-file", "taken-folder"}) {
        SCOPED_TRACE(target);
        errno = 0;
        EXPECT_FALSE(CFileOperation::RenameNoReplace(tree.PathOf("renamed"), tree.PathOf(target)));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(fs::exists(tree.PathOf("renamed/001/a.txt")));
    }
    EXPECT_EQ(ReadFileText(tree.PathOf("taken-file")), "mine");
    EXPECT_TRUE(fs::exists(tree.PathOf("taken-folder/inside")));

    errno = 0;
    EXPECT_FALSE(CFileOperation::RenameNoReplace(tree.PathOf("missing"), tree.PathOf("elsewhere")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(tree.PathOf("elsewhere")));
}
