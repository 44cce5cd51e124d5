#include "publishing/SavedLogins.h"

#include "publishing/FileCipher.h"
#include "publishing/LoginPassPhrase.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char MACHINE_ID[] = "0123456789ABCDEF0123456789ABCDEF";
constexpr char WORD[] = "quill";
constexpr char DIGEST[] = "5ebe2294ecd0e0f08eab7690d2a6ee69";
constexpr char DATE[] = "2026-12-17 21:30:05";

mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Every path below root, relative to it.
std::vector<std::string> TreeOf(const std::string& root)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.push_back(fs::relative(entry.path(), root).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(SavedLoginsTest, FolderNamesKeepEveryNameInsideTheUserFolder)
{
    struct Case
    {
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {"teacher", "teacher"}, {"张 老师", "张 老师"}, {"a.b", "a.b"},
        {".", "%2E"},           {"..", "%2E."},         {"../x", "%2E.%2Fx"},
        {"a/b", "a%2Fb"},       {"100%", "100%25"},     {std::string("tab\there\x7F", 9), "tab%09here%7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSavedLogins::EncodeFolderName(c.name), c.folder);
        std::string decoded;
        ASSERT_TRUE(CSavedLogins::DecodeFolderName(c.folder, decoded));
        EXPECT_EQ(decoded, c.name);
    }
    std::string decoded;
    for (const char* broken : {"100%", "a%2", "%zz", "%G0"})
        EXPECT_FALSE(CSavedLogins::DecodeFolderName(broken, decoded)) << broken;
}

// Both files decipher to exactly their texts: JSON-escaped values, members in
// order, no blanks, no line end; the per-user record without the digest.
TEST(SavedLoginsTest, BothFilesHoldExactlyTheirTextsPrivately)
{
    struct Case
    {
        std::string name;
        std::string userText;
        std::string lastText;
    };
    const Case cases[] = {
        {R"(O"Brien\x)", R"({"username":"O\"Brien\\x","password":""})",
         R"({"username":"O\"Brien\\x","date":"2026-12-17 21:30:05","password":"5ebe2294ecd0e0f08eab7690d2a6ee69"})"},
        {"张老师", R"({"username":"张老师","password":""})",
         R"({"username":"张老师","date":"2026-12-17 21:30:05","password":"5ebe2294ecd0e0f08eab7690d2a6ee69"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempTree tree;
        const CSavedLogins logins(tree.PathOf("User"), MACHINE_ID, WORD);
        ASSERT_TRUE(logins.Save(c.name, DIGEST, DATE));
        FileCipher cipher;
        const std::string userFile = tree.PathOf("User/" + CSavedLogins::EncodeFolderName(c.name) + "/user.dat");
        EXPECT_EQ(logins.UserRecordFile(c.name), userFile);
        EXPECT_EQ(cipher.DecryptFileToText(userFile, MACHINE_ID), c.userText);
        EXPECT_EQ(cipher.DecryptFileToText(tree.PathOf("User/user.dat"), std::string(MACHINE_ID) + WORD), c.lastText);
        EXPECT_EQ(CLoginPassPhrase::Join(MACHINE_ID, WORD), std::string(MACHINE_ID) + WORD);
        EXPECT_EQ(ModeOf(tree.PathOf("User")), 0700u);
        EXPECT_EQ(ModeOf(tree.PathOf("User/" + CSavedLogins::EncodeFolderName(c.name))), 0700u);
        EXPECT_EQ(ModeOf(userFile), 0600u);
        EXPECT_EQ(ModeOf(tree.PathOf("User/user.dat")), 0600u);
    }
}

TEST(SavedLoginsTest, TheListOffersOnlyNamesWhoseRecordMatchesTheirFolder)
{
    CTempTree tree;
    const CSavedLogins logins(tree.PathOf("User"), MACHINE_ID, WORD);
    for (const char* name : {"teacher", "../x", "a/b", "张老师", "Zed"})
        ASSERT_TRUE(logins.Save(name, DIGEST, DATE));
    FileCipher cipher;
    // A folder whose record names another user, one without a record, an
    // undecipherable record, a record that is not JSON, a record under
    // another machine's identity and a folder name that does not decode.
    tree.MakeFolder("User/other");
    ASSERT_EQ(cipher.EncryptTextToFile(tree.PathOf("User/other/user.dat"), R"({"username":"teacher","password":""})",
                                       MACHINE_ID),
              1);
    tree.MakeFolder("User/empty");
    tree.MakeFolder("User/garbled");
    tree.WriteFile("User/garbled/user.dat", std::string("\x93\x11\xfe\x02 not ours", 13));
    tree.MakeFolder("User/plain");
    ASSERT_EQ(cipher.EncryptTextToFile(tree.PathOf("User/plain/user.dat"), "username=plain", MACHINE_ID), 1);
    tree.MakeFolder("User/moved");
    ASSERT_EQ(cipher.EncryptTextToFile(tree.PathOf("User/moved/user.dat"), R"({"username":"moved","password":""})",
                                       "FEDCBA9876543210FEDCBA9876543210"),
              1);
    tree.MakeFolder("User/bad%zz");
    ASSERT_EQ(cipher.EncryptTextToFile(tree.PathOf("User/bad%zz/user.dat"), R"({"username":"bad%zz","password":""})",
                                       MACHINE_ID),
              1);

    EXPECT_EQ(logins.SavedUserNames(), (std::vector<std::string>{"../x", "Zed", "a/b", "teacher", "张老师"}));
    // "../x" and "a/b" stayed inside User.
    EXPECT_FALSE(fs::exists(tree.PathOf("x")));
    EXPECT_FALSE(fs::exists(tree.PathOf("a")));
    EXPECT_EQ(TreeOf(tree.Root()).front(), "User");
    for (const std::string& path : TreeOf(tree.Root()))
        EXPECT_EQ(path.rfind("User", 0), 0u) << path;

    const CSavedLogins missing(tree.PathOf("nothing"), MACHINE_ID, WORD);
    EXPECT_TRUE(missing.SavedUserNames().empty());
}

// A name whose folder cannot be made (longer than a file name may be) still
// gets its last login; the same user twice keeps one folder.
TEST(SavedLoginsTest, ALoginIsSavedEvenWhenItsUserFolderCannotBeMade)
{
    CTempTree tree;
    const CSavedLogins logins(tree.PathOf("User"), MACHINE_ID, WORD);
    const std::string longName(300, 'n');
    EXPECT_TRUE(logins.Save(longName, DIGEST, DATE));
    EXPECT_TRUE(fs::exists(tree.PathOf("User/user.dat")));
    EXPECT_TRUE(logins.SavedUserNames().empty());

    ASSERT_TRUE(logins.Save("teacher", DIGEST, DATE));
    ASSERT_TRUE(logins.Save("teacher", "00000000000000000000000000000000", "2026-12-18 08:00:00"));
    EXPECT_EQ(logins.SavedUserNames(), std::vector<std::string>{"teacher"});
    EXPECT_EQ(FileCipher().DecryptFileToText(tree.PathOf("User/user.dat"), std::string(MACHINE_ID) + WORD),
              R"({"username":"teacher","date":"2026-12-18 08:00:00","password":"00000000000000000000000000000000"})");
}

} // namespace
