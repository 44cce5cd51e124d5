#include "leafer/server/ByteRange.h"
#include "leafer/server/WebRequest.h"

#include <gtest/gtest.h>

namespace {

CWebRequest RequestWithRange(const std::string& value)
{
    return CWebRequest::Make("GET", "HTTP/1.1", "/a.mp4", {{"Range", value}});
}

TEST(ByteRangeTest, ResolvesTheFirstRangeAgainstTheFileSize)
{
    struct Case
    {
        const char* header;
        int64_t size;
        bool partial;
        int64_t start;
        int64_t count;
    };
    const int64_t big = 6LL * 1024 * 1024 * 1024;
    const Case cases[] = {
        {"bytes=0-99", 1000, true, 0, 100},
        {"bytes=100-", 1000, true, 100, 900},
        {"bytes=900-2000", 1000, true, 900, 100},
        {"bytes=0-0", 1000, true, 0, 1},
        {"bytes=-500", 1000, true, 500, 500},
        {"bytes=-5000", 1000, true, 0, 1000},
        {"BYTES = 10-19", 1000, true, 10, 10},
        {"bytes=10-19, 30-39", 1000, true, 10, 10},
        {"bytes=5000000000-", big, true, 5000000000LL, big - 5000000000LL},
        {"bytes=2000-3000", 1000, false, 0, 1000},
        {"bytes=1000-", 1000, false, 0, 1000},
        {"abc", 1000, false, 0, 1000},
        {"bytes=abc", 1000, false, 0, 1000},
        {"items=0-99", 1000, false, 0, 1000},
        {"bytes=-", 1000, false, 0, 1000},
        {"bytes=-0", 1000, false, 0, 1000},
        {"bytes=9-3", 1000, false, 0, 1000},
        {"bytes=1x-3", 1000, false, 0, 1000},
        {"bytes=0-99", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CByteRange range = CByteRange::Resolve(RequestWithRange(c.header), c.size);
        EXPECT_EQ(c.partial, range.IsPartial()) << c.header;
        EXPECT_EQ(c.start, range.Start()) << c.header;
        EXPECT_EQ(c.count, range.Count()) << c.header;
    }
}

TEST(ByteRangeTest, NoRangeHeaderMeansTheWholeFile)
{
    CWebRequest request = CWebRequest::Make("GET", "HTTP/1.1", "/a.mp4", {});
    CByteRange range = CByteRange::Resolve(request, 1234);
    EXPECT_FALSE(range.IsPartial());
    EXPECT_EQ(0, range.Start());
    EXPECT_EQ(1234, range.Count());
}

TEST(WebRequestTest, FlagsAndExtensionComeFromTheLastSegment)
{
    struct Case
    {
        const char* target;
        const char* extension;
        uint32_t flags;
    };
    const Case cases[] = {
        {"/a/Lecture.WMV", ".wmv", CWebRequest::FLAG_MEDIA},
        {"/a/talk.rm?x=1", ".rm", CWebRequest::FLAG_MEDIA},
        {"/a/talk.RMVB", ".rmvb", CWebRequest::FLAG_MEDIA},
        {"/a/clip.asf", ".asf", 0},
        {"/a/page.asp", ".asp", CWebRequest::FLAG_ASP},
        {"/dir.v1/file", ".htm", 0},
        {"/", ".htm", 0},
        {"http://localhost:8108/x/y.JS#top", ".js", 0},
    };
    for (const Case& c : cases) {
        CWebRequest request = CWebRequest::Make("GET", "HTTP/1.0", c.target, {});
        EXPECT_EQ(c.extension, request.m_extension) << c.target;
        EXPECT_EQ(c.flags, request.m_flags & (CWebRequest::FLAG_MEDIA | CWebRequest::FLAG_ASP)) << c.target;
    }
    CWebRequest absolute =
        CWebRequest::Make("HEAD", "HTTP/1.0", "http://evil.example/a/b.htm?q=1", {{"Connection", "Keep-Alive"}});
    EXPECT_EQ("/a/b.htm", absolute.m_rawPath);
    EXPECT_EQ("q=1", absolute.m_query);
    EXPECT_TRUE(absolute.HasFlag(CWebRequest::FLAG_HEAD));
    EXPECT_TRUE(absolute.HasFlag(CWebRequest::FLAG_KEEP_ALIVE));
    EXPECT_FALSE(CWebRequest::Make("GET", "HTTP/1.0", "/", {}).HasFlag(CWebRequest::FLAG_KEEP_ALIVE));
}

} // namespace
