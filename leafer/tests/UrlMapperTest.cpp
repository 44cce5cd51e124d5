#include "leafer/server/UrlMapper.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

// Links and dot segments inside and out of a real course root, mapped both
// with the root folder opened once and with realpath checks alone: the two
// must agree, and a found mapping carries the checked file already open.
TEST(UrlMapperTest, LinksThatLeaveTheRootAreRefusedWithOrWithoutTheRootFolder)
{
    CTempTree tree;
    tree.WriteFile("outside/secret.txt", "secret");
    tree.WriteFile("root/in/page.htm", "page");
    const std::string realRoot = CUrlMapper::RealRoot(tree.PathOf("root"));
    const std::pair<std::string, std::string> links[] = {
        {"root/rel-in", "in"},
        {"root/abs-in", realRoot + "/in"},
        {"root/in/up", ".."},
        {"root/rel-out", "../outside"},
        {"root/abs-out", CUrlMapper::RealRoot(tree.PathOf("outside"))},
        {"root/in/climb", "../../outside"},
        {"root/proc-root", "/proc/self/root"},
        {"root/proc-cwd", "/proc/self/cwd"},
    };
    for (const auto& [link, target] : links)
        ASSERT_EQ(0, symlink(target.c_str(), tree.PathOf(link).c_str())) << link;

    using EStatus = CUrlMapper::EStatus;
    struct Case
    {
        const char* raw;
        EStatus status;
        const char* content; // of a found file
    };
    const Case cases[] = {
        {"/in/page.htm", EStatus::FOUND, "page"},
        {"/rel-in/page.htm", EStatus::FOUND, "page"},
        {"/abs-in/page.htm", EStatus::FOUND, "page"},
        {"/in/up/in/page.htm", EStatus::FOUND, "page"},
        {"/rel-out/secret.txt", EStatus::INVALID, nullptr},
        {"/abs-out/secret.txt", EStatus::INVALID, nullptr},
        {"/in/climb/secret.txt", EStatus::INVALID, nullptr},
        {"/proc-root", EStatus::INVALID, nullptr},
        {"/proc-cwd", EStatus::INVALID, nullptr},
        {"/../outside/secret.txt", EStatus::INVALID, nullptr},
        {"/in/missing.htm", EStatus::NOT_FOUND, nullptr},
        {"/in/page.htm/below", EStatus::NOT_FOUND, nullptr},
    };
    CFileDescriptor rootFolder = CUrlMapper::OpenRootFolder(realRoot);
    ASSERT_TRUE(rootFolder.IsValid());
    for (int folder : {rootFolder.Get(), -1}) {
        for (const Case& c : cases) {
            CUrlMapper::CMapping mapping = CUrlMapper::Map(realRoot, c.raw, folder);
            EXPECT_EQ(c.status, mapping.m_status) << c.raw << " (root folder " << folder << ")";
            if (c.content == nullptr || mapping.m_status != EStatus::FOUND)
                continue;
            ASSERT_TRUE(mapping.m_file.IsValid()) << c.raw;
            char buffer[16] = {};
            ssize_t got = pread(mapping.m_file.Get(), buffer, sizeof(buffer), 0);
            ASSERT_GE(got, 0) << c.raw;
            EXPECT_EQ(c.content, std::string(buffer, static_cast<size_t>(got))) << c.raw;
            EXPECT_TRUE(CUrlMapper::IsUnder(mapping.m_localPath, realRoot)) << mapping.m_localPath;
        }
    }
}
