#include "leafer/server/UrlMapper.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlMapperTest, NormalisesWithoutLeavingTheRoot)
{
    struct Case
    {
        std::string raw;
        std::optional<std::string> expected;
    };
    std::string deep64, deep65;
    for (int i = 0; i < 64; ++i)
        deep64 += "/d";
    deep65 = deep64 + "/d";
    const Case cases[] = {
        {"/", std::string()},
        {"", std::string()},
        {"/a/b/c.htm", std::string("a/b/c.htm")},
        {"/a//b/./c.htm", std::string("a/b/c.htm")},
        {"/a/b/../c.htm", std::string("a/c.htm")},
        {"/a\\b\\c.htm", std::string("a/b/c.htm")},
        {"/a%20b/%E8%AF%BE.htm", std::string("a b/\xE8\xAF\xBE.htm")},
        {"/a/%2e%2e/b", std::string("b")},
        {"/..", std::nullopt},
        {"/a/../..", std::nullopt},
        {"/%2e%2e/x", std::nullopt},
        {"/a/..%2f..%2fx", std::nullopt},
        {"/a/..%5c..%5cx", std::nullopt},
        {"/..\\x", std::nullopt},
        {"/x%00.html", std::nullopt},
        {"/x%0", std::nullopt},
        {"/x%g1", std::nullopt},
        {deep64, deep64.substr(1)},
        {deep65, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CUrlMapper::NormalisePath(c.raw)) << c.raw;
}

TEST(UrlMapperTest, IsUnderRespectsSegmentBoundaries)
{
    EXPECT_TRUE(CUrlMapper::IsUnder("/srv/course", "/srv/course"));
    EXPECT_TRUE(CUrlMapper::IsUnder("/srv/course/a", "/srv/course"));
    EXPECT_FALSE(CUrlMapper::IsUnder("/srv/course2/a", "/srv/course"));
    EXPECT_FALSE(CUrlMapper::IsUnder("/srv", "/srv/course"));
    EXPECT_TRUE(CUrlMapper::IsUnder("/etc", "/"));
}

TEST(UrlMapperTest, PercentEncodingKeepsSeparatorsAndUnreservedCharacters)
{
    EXPECT_EQ("c1/001/Flarebox/index.html", CUrlMapper::PercentEncodePath("c1/001/Flarebox/index.html"));
    EXPECT_EQ("my%20course/%E8%AF%BE%23.htm", CUrlMapper::PercentEncodePath("my course/\xE8\xAF\xBE#.htm"));
}

} // namespace
