#include "framework/system/Path.h"

#include <gtest/gtest.h>

namespace {

TEST(PathTest, JoinsWithExactlyOneSeparator)
{
    EXPECT_EQ(CPath::Join("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(CPath::Join("/a/b/", "c"), "/a/b/c");
    EXPECT_EQ(CPath::Join("/a/b//", "/c"), "/a/b/c");
    EXPECT_EQ(CPath::Join("/", "c"), "/c");
    EXPECT_EQ(CPath::Join("", "c"), "c");
    EXPECT_EQ(CPath::Join("/a", ""), "/a");
    EXPECT_EQ(CPath::Join("/course", "001", "Flarebox", "Data"), "/course/001/Flarebox/Data");
}

TEST(PathTest, SplitsComponents)
{
    struct Case
    {
        const char* path;
        const char* last;
        const char* parent;
    };
    const Case cases[] = {
        {"/a/b/c", "c", "/a/b"}, {"/a/b/", "b", "/a"}, {"/a", "a", "/"}, {"a", "a", ""}, {"/", "", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPath::LastComponent(c.path), c.last) << c.path;
        EXPECT_EQ(CPath::Parent(c.path), c.parent) << c.path;
    }
}

TEST(PathTest, TrailingSeparatorOnAndOff)
{
    EXPECT_EQ(CPath::WithTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(CPath::WithTrailingSeparator("/a/"), "/a/");
    EXPECT_EQ(CPath::WithoutTrailingSeparator("/a//"), "/a");
    EXPECT_EQ(CPath::WithoutTrailingSeparator("/"), "/");
}

TEST(PathTest, StripsOnlyTheLastExtension)
{
    EXPECT_EQ(CPath::StripExtension("1.5"), "1");
    EXPECT_EQ(CPath::StripExtension("a.b.c"), "a.b");
    EXPECT_EQ(CPath::StripExtension("navigate"), "navigate");
    EXPECT_EQ(CPath::StripExtension(".hidden"), ".hidden");
}

TEST(PathTest, AcceptsOnlyPlainNamesAsFileNames)
{
    EXPECT_TRUE(CPath::IsSafeFileName("第一讲"));
    EXPECT_TRUE(CPath::IsSafeFileName("a..b"));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb", "\x7f"})
        EXPECT_FALSE(CPath::IsSafeFileName(bad)) << bad;
}

} // namespace
