#include "framework/system/VersionNote.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNoteTest, ReadsTheNoteTheBuildWroteIntoPrograms)
{
    EXPECT_EQ(TAVRO_PROJECT_VERSION, CVersionNote::GetFileVersionString(LEAFER_PROGRAM));
    EXPECT_EQ("99.0.0.0", CVersionNote::GetFileVersionString(STUB_VIEWER_NEW));
    EXPECT_EQ("0.0.0.1", CVersionNote::GetFileVersionString(STUB_VIEWER_OLD));
}

TEST(VersionNoteTest, FilesWithoutANoteHaveNoVersion)
{
    CTempTree tree;
    tree.WriteFile("script", "#!/bin/sh\n");
    tree.WriteFile("truncated", std::string("\x7f"
                                            "ELF\x02\x01\x01",
                                            7));
    const std::string paths[] = {tree.PathOf("missing"), tree.PathOf("script"), tree.PathOf("truncated"), tree.Root(),
                                 "/bin/sh"};
    for (const std::string& path : paths)
        EXPECT_EQ("0.0.0.0", CVersionNote::GetFileVersionString(path)) << path;
}

TEST(VersionNoteTest, VersionsCompareNumberByNumber)
{
    struct Case
    {
        const char* left;
        const char* right;
        int sign;
    };
    const Case cases[] = {
        {"7.3.605.0", "7.3.606.0", -1}, {"7.10.0.0", "7.9.0.0", 1}, {"7.9", "7.10", -1},
        {"1.0.0.1", "1.0.0.1", 0},      {"0.0.0.0", "0.0.0.1", -1}, {"2.0.0.0", "1.65535.65535.65535", 1},
        {"garbage", "0.0.0.0", 0},
    };
    for (const Case& c : cases) {
        int result = CVersionNote::CompareTexts(c.left, c.right);
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.left << " vs " << c.right;
    }
    EXPECT_FALSE(CVersionNote::Parse("1.2.3.4.5"));
    EXPECT_FALSE(CVersionNote::Parse("1..2"));
    EXPECT_FALSE(CVersionNote::Parse("70000"));
}

} // namespace
