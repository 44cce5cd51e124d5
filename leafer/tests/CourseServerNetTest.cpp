// The course server over real loopback sockets: exact status lines and
// headers through a raw client, with a course tree in a temporary folder.
#include "leafer/server/CourseServer.h"
#include "leafer/server/HttpDate.h"
#include "leafer/server/WebServer.h"
#include "leafer/tests/HttpTestClient.h"

#include "framework/system/AsciiText.h"
#include "framework/system/TextCodec.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

const std::string SECRET = "TOP-SECRET-OUTSIDE-THE-ROOT";

std::string Pattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 251);
    return data;
}

std::string RealPathOf(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    std::string result = resolved != nullptr ? resolved : "";
    std::free(resolved);
    return result;
}

class CourseServerNetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.WriteFile("outside/secret.txt", SECRET);
        m_tree.WriteFile("courses/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("courses/c1/index.htm", "<html>catalogue</html>");
        m_tree.WriteFile("courses/c1/001/Flarebox/index.html", "<html>player</html>");
        m_tree.WriteFile("courses/c1/data.bin", Pattern(1000));
        m_tree.MakeFolder("courses/c1/empty");
        ASSERT_EQ(0, symlink(m_tree.PathOf("outside").c_str(), m_tree.PathOf("courses/c1/outlink").c_str()));
        ASSERT_EQ(0, symlink(m_tree.PathOf("outside/secret.txt").c_str(),
                             m_tree.PathOf("courses/c1/secret-link.txt").c_str()));
        m_root = m_tree.PathOf("courses");
        m_firstPort = FindFreePortRange();
        ASSERT_EQ(0, m_server.StartCourseServer(m_root, "c1\\001\\Flarebox\\index.html", m_firstPort));
        m_port = m_server.GetServerPort();
        ASSERT_GT(m_port, 0);
        m_host = "127.0.0.1:" + std::to_string(m_port);
    }

    CHttpResponse Get(const std::string& target, const std::string& extraHeaders = "")
    {
        return HttpGet(m_port, target, m_host, extraHeaders);
    }

    CTempTree m_tree;
    std::string m_root;
    int m_firstPort = 0;
    CCourseServer m_server;
    int m_port = 0;
    std::string m_host;
};

TEST_F(CourseServerNetTest, RootRedirectsToTheDefaultPage)
{
    CHttpResponse withHost = Get("/");
    ASSERT_TRUE(withHost.m_ok);
    EXPECT_EQ("HTTP/1.0 302 Found", withHost.m_statusLine);
    EXPECT_EQ("http://" + m_host + "/c1/001/Flarebox/index.html", withHost.Header("location"));

    // HTTP/1.0 without Host: the redirect names the loopback address itself.
    CHttpResponse withoutHost = HttpGet(m_port, "/", "");
    EXPECT_EQ(302, withoutHost.m_status);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(m_port) + "/c1/001/Flarebox/index.html",
              withoutHost.Header("location"));

    // Any other path reaches the file handler.
    CHttpResponse page = Get(withHost.Header("location"));
    EXPECT_EQ(200, page.m_status);
    EXPECT_EQ("<html>player</html>", page.m_body);
}

TEST_F(CourseServerNetTest, FileReplyCarriesDateServerAndLastModified)
{
    struct stat info
    {
    };
    ASSERT_EQ(0, stat(m_tree.PathOf("courses/c1/index.htm").c_str(), &info));
    CHttpResponse response = Get("/c1/index.htm");
    ASSERT_TRUE(response.m_ok);
    EXPECT_EQ("HTTP/1.0 200 OK", response.m_statusLine);
    EXPECT_EQ("Leafer", response.Header("server"));
    EXPECT_FALSE(response.Header("date").empty());
    EXPECT_EQ(CHttpDate::Format(info.st_mtime), response.Header("last-modified"));
    EXPECT_EQ("text/html", response.Header("content-type"));
    EXPECT_EQ("22", response.Header("content-length"));
    EXPECT_EQ("<html>catalogue</html>", response.m_body);
}

TEST_F(CourseServerNetTest, ContentTypesFollowTheLastSegmentsExtension)
{
    struct Case
    {
        const char* file;
        const char* type;
    };
    const Case cases[] = {
        {"a.swf", "application/x-shockwave-flash"},
        {"a.js", "application/x-javascript"},
        {"a.css", "text/css"},
        {"a.xml", "text/xml"},
        {"a.gif", "image/gif"},
        {"A.JPG", "image/jpeg"},
        {"a.class", "application/java"},
        {"a.mp4", "video/mp4"},
        {"a.png", "image/png"},
        {"a.json", "application/json"},
        {"a.svg", "image/svg+xml"},
        {"a.woff2", "font/woff2"},
        {"a.unknown", "text/plain"},
        {"noextension", "text/html"},
        {"dir.v1/file", "text/html"},
    };
    for (const Case& c : cases) {
        m_tree.WriteFile(std::string("courses/c1/types/") + c.file, "x");
        CHttpResponse response = Get(std::string("/c1/types/") + c.file);
        EXPECT_EQ(200, response.m_status) << c.file;
        EXPECT_EQ(c.type, response.Header("content-type")) << c.file;
    }
}

TEST_F(CourseServerNetTest, HeadAndKeepAliveShareOneConnection)
{
    CHttpTestClient client(m_port);
    ASSERT_TRUE(client.IsConnected());
    CHttpResponse head =
        client.Exchange(CHttpTestClient::Request("/c1/data.bin", m_host, "Connection: keep-alive\r\n", "HEAD"), false);
    ASSERT_TRUE(head.m_ok);
    EXPECT_EQ(200, head.m_status);
    EXPECT_EQ("1000", head.Header("content-length"));
    EXPECT_EQ("keep-alive", CAsciiText::ToLower(head.Header("connection")));

    // Had HEAD sent a body, its bytes would now stand in front of this reply.
    CHttpResponse get = client.Exchange(CHttpTestClient::Request("/c1/index.htm", m_host, "", "GET", "HTTP/1.1"));
    ASSERT_TRUE(get.m_ok);
    EXPECT_EQ("HTTP/1.1 200 OK", get.m_statusLine);
    EXPECT_EQ("<html>catalogue</html>", get.m_body);

    // An HTTP/1.0 request without keep-alive ends the connection.
    CHttpResponse last = client.Exchange(CHttpTestClient::Request("/c1/index.htm", m_host));
    EXPECT_EQ(200, last.m_status);
    EXPECT_TRUE(client.PeerClosed());
}

TEST_F(CourseServerNetTest, RangesOfAThousandByteFile)
{
    const std::string data = Pattern(1000);
    struct Case
    {
        const char* range;
        int status;
        const char* contentRange; // "" for a whole-file reply
        size_t first;
        size_t count;
    };
    const Case cases[] = {
        {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
        {"bytes=100-", 206, "bytes 100-999/1000", 100, 900},
        {"bytes=900-2000", 206, "bytes 900-999/1000", 900, 100},
        {"bytes=0-0", 206, "bytes 0-0/1000", 0, 1},
        {"bytes=-500", 206, "bytes 500-999/1000", 500, 500},
        {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=2000-3000", 200, "", 0, 1000},
        {"abc", 200, "", 0, 1000},
        {"bytes=abc", 200, "", 0, 1000},
        {"bytes=500-100", 200, "", 0, 1000},
        {"bytes=-0", 200, "", 0, 1000},
        {"bytes=99999999999999999999-", 200, "", 0, 1000},
    };
    for (const Case& c : cases) {
        CHttpResponse response = Get("/c1/data.bin", std::string("Range: ") + c.range + "\r\n");
        ASSERT_TRUE(response.m_ok) << c.range;
        EXPECT_EQ(c.status, response.m_status) << c.range;
        EXPECT_EQ(c.contentRange, response.Header("content-range")) << c.range;
        EXPECT_EQ(std::to_string(c.count), response.Header("content-length")) << c.range;
        EXPECT_EQ(data.substr(c.first, c.count), response.m_body) << c.range;
    }
}

TEST_F(CourseServerNetTest, IfRangeKeepsARangeOnlyForTheSameVersionOfTheFile)
{
    // A browser that holds part of a file asks for the rest only if the file
    // is still the one it has (If-Range with the Last-Modified it was given);
    // for a changed file it must get the whole new file.
    struct stat info
    {
    };
    ASSERT_EQ(0, stat(m_tree.PathOf("courses/c1/data.bin").c_str(), &info));
    const std::string current = CHttpDate::Format(info.st_mtime);
    const std::string older = CHttpDate::Format(info.st_mtime - 3600);
    struct Case
    {
        std::string ifRange;
        int status;
        const char* contentLength;
    };
    const Case cases[] = {
        {current, 206, "100"},
        {older, 200, "1000"},
        {"\"some-etag\"", 200, "1000"},
    };
    for (const Case& c : cases) {
        CHttpResponse response = Get("/c1/data.bin", "Range: bytes=0-99\r\nIf-Range: " + c.ifRange + "\r\n");
        ASSERT_TRUE(response.m_ok) << c.ifRange;
        EXPECT_EQ(c.status, response.m_status) << c.ifRange;
        EXPECT_EQ(c.contentLength, response.Header("content-length")) << c.ifRange;
    }
}

TEST_F(CourseServerNetTest, RangesBeyondFourGigabytesUseSixtyFourBitOffsets)
{
    const int64_t size = 5LL * 1024 * 1024 * 1024 + 17;
    const std::string tail = "the-end-of-a-long-recording";
    std::string path = m_tree.PathOf("courses/c1/long.mp4");
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, size));
    ASSERT_EQ(static_cast<ssize_t>(tail.size()),
              pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())));
    close(fd);

    std::string first = std::to_string(size - tail.size());
    CHttpResponse response = Get("/c1/long.mp4", "Range: bytes=" + first + "-\r\n");
    ASSERT_TRUE(response.m_ok);
    EXPECT_EQ(206, response.m_status);
    EXPECT_EQ("bytes " + first + "-" + std::to_string(size - 1) + "/" + std::to_string(size),
              response.Header("content-range"));
    EXPECT_EQ(tail, response.m_body);

    CHttpTestClient client(m_port);
    CHttpResponse head = client.Exchange(CHttpTestClient::Request("/c1/long.mp4", m_host, "", "HEAD"), false);
    EXPECT_EQ(std::to_string(size), head.Header("content-length"));
}

TEST_F(CourseServerNetTest, PathsThatLeaveTheRootAreRefused)
{
    std::string deep;
    for (int i = 0; i < 65; ++i)
        deep += "/d";
    const std::string targets[] = {
        "/../../etc/passwd",
        "/../outside/secret.txt",
        "/%2e%2e/outside/secret.txt",
        "/%2E%2E/%2e%2e/etc/passwd",
        "/c1/..%2f..%2foutside/secret.txt",
        "/..\\outside\\secret.txt",
        "/c1/..\\..\\outside\\secret.txt",
        "/c1/outlink/secret.txt",
        "/c1/secret-link.txt",
        "/c1/index.htm%00.txt",
        "/c1/bad%zzescape",
        "http://127.0.0.1/../outside/secret.txt",
        deep,
    };
    for (const std::string& target : targets) {
        CHttpResponse response = Get(target);
        ASSERT_TRUE(response.m_ok) << target;
        EXPECT_TRUE(response.m_status == 500 || response.m_status == 404) << target << " -> " << response.m_status;
        EXPECT_EQ(std::string::npos, response.m_body.find(SECRET)) << target;
    }
    EXPECT_NE(std::string::npos, Get("/c1/outlink/secret.txt").m_body.find("Invalid URL"));
}

TEST_F(CourseServerNetTest, DotSegmentsInsideTheRootAndAbsoluteFormResolve)
{
    const std::string targets[] = {
        "/c1/001/../index.htm", "/./c1/./index.htm", "/c1\\index.htm",
        "/c1//index.htm",       "/c1/index%2Ehtm",   "http://127.0.0.1/c1/index.htm",
    };
    for (const std::string& target : targets) {
        CHttpResponse response = Get(target);
        EXPECT_EQ(200, response.m_status) << target;
        EXPECT_EQ("<html>catalogue</html>", response.m_body) << target;
    }
}

TEST_F(CourseServerNetTest, OnlyLoopbackHostNamesAreServed)
{
    struct Case
    {
        const char* host;
        int status;
    };
    const Case cases[] = {
        {"localhost", 200},         {"LOCALHOST:8108", 200},         {"127.0.0.1", 200},       {"evil.example", 403},
        {"evil.example:8108", 403}, {"127.0.0.1.evil.example", 403}, {"localhost:80:80", 403}, {"127.0.0.1:", 403},
    };
    for (const Case& c : cases) {
        CHttpResponse response = HttpGet(m_port, "/c1/index.htm", c.host);
        EXPECT_EQ(c.status, response.m_status) << c.host;
        if (c.status == 403) {
            EXPECT_EQ(std::string::npos, response.m_body.find("catalogue")) << c.host;
        }
    }
}

TEST_F(CourseServerNetTest, RequestsNamingAnotherHostOrHidingANulAreRefused)
{
    using namespace std::string_literals;
    const std::string host = "Host: " + m_host + "\r\n";
    struct Case
    {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"foreign Host first", "GET /c1/index.htm HTTP/1.1\r\nHost: evil.example\r\n" + host + "\r\n", 400},
        {"foreign Host last", "GET /c1/index.htm HTTP/1.1\r\n" + host + "Host: evil.example\r\n\r\n", 400},
        {"the same Host twice", "GET /c1/index.htm HTTP/1.1\r\n" + host + host + "\r\n", 400},
        {"foreign absolute form", "GET http://evil.example/c1/index.htm HTTP/1.1\r\n" + host + "\r\n", 403},
        {"user info before a foreign host",
         "GET http://127.0.0.1@evil.example/c1/index.htm HTTP/1.1\r\n" + host + "\r\n", 403},
        {"foreign absolute form, no Host", "GET HTTPS://EVIL.EXAMPLE:8108/c1/index.htm HTTP/1.0\r\n\r\n", 403},
        {"loopback absolute form",
         "GET http://localhost:" + std::to_string(m_port) + "/c1/index.htm HTTP/1.1\r\n" + host + "\r\n", 200},
        {"NUL inside the target", "GET /c1/index.htm\0.txt HTTP/1.1\r\n"s + host + "\r\n", 400},
        {"NUL at the end of the target", "GET /c1/index.htm\0 HTTP/1.0\r\n\r\n"s, 400},
    };
    for (const Case& c : cases) {
        CHttpTestClient client(m_port);
        CHttpResponse response = client.Exchange(c.request);
        ASSERT_TRUE(response.m_ok) << c.what;
        EXPECT_EQ(c.status, response.m_status) << c.what;
        EXPECT_EQ(c.status == 200, response.m_body.find("catalogue") != std::string::npos) << c.what;
    }
}

TEST_F(CourseServerNetTest, AFileThatShrinksWhileItIsSentEndsTheConnectionAtOnce)
{
    const off_t size = 64 << 20;
    const std::string path = m_tree.PathOf("courses/c1/growing.mp4");
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, size));

    // A small receive buffer and no reading: the server stops well inside
    // the file, which then loses all but its first megabyte.
    CHttpTestClient client(m_port, "127.0.0.1", 64 << 10);
    ASSERT_TRUE(client.SendRaw(CHttpTestClient::Request("/c1/growing.mp4", m_host)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(0, ftruncate(fd, 1 << 20));
    close(fd);

    size_t received = 0;
    EXPECT_TRUE(client.DrainUntilClosed(std::chrono::seconds(3), &received))
        << "the client still waits for bytes that will never come";
    EXPECT_LT(received, static_cast<size_t>(size));
}

TEST_F(CourseServerNetTest, ErrorPagesCarryFixedTextsOnly)
{
    CHttpResponse missing = Get("/c1/%3Cscript%3Ealert(1)%3C/script%3E.htm");
    EXPECT_EQ(404, missing.m_status);
    EXPECT_NE(std::string::npos, missing.m_body.find("Cannot open URL"));
    EXPECT_EQ(std::string::npos, missing.m_body.find("<script>"));
    EXPECT_EQ(std::string::npos, missing.m_body.find("alert"));

    CHttpResponse invalid = Get("/<script>/../../x");
    EXPECT_EQ(500, invalid.m_status);
    EXPECT_NE(std::string::npos, invalid.m_body.find("Invalid URL"));
    EXPECT_EQ(std::string::npos, invalid.m_body.find("<script>"));

    CHttpTestClient client(m_port);
    CHttpResponse post =
        client.Exchange("POST /c1/index.htm HTTP/1.0\r\nHost: " + m_host + "\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(405, post.m_status);
}

TEST_F(CourseServerNetTest, FoldersRedirectToTheirOwnIndexPage)
{
    CHttpResponse chapter = Get("/c1/001/Flarebox");
    EXPECT_EQ(302, chapter.m_status);
    EXPECT_EQ("http://" + m_host + "/c1/001/Flarebox/index.html", chapter.Header("location"));

    CHttpResponse course = Get("/c1/");
    EXPECT_EQ(302, course.m_status);
    EXPECT_EQ("http://" + m_host + "/c1/index.htm", course.Header("location"));

    CHttpResponse empty = Get("/c1/empty/");
    EXPECT_EQ(404, empty.m_status);
    EXPECT_NE(std::string::npos, empty.m_body.find("Cannot open URL"));
}

TEST_F(CourseServerNetTest, MediaFilesAnswerWithRedirectDocuments)
{
    m_tree.WriteFile("courses/c1/m/Lecture & Co.WMV", "wmv-bytes");
    m_tree.WriteFile("courses/c1/m/talk.rm", "rm-bytes");
    m_tree.WriteFile("courses/c1/m/talk.rmvb", "rmvb-bytes");
    m_tree.WriteFile("courses/c1/m/clip.asf", "asf-bytes");
    const std::string folder = RealPathOf(m_tree.PathOf("courses/c1/m"));

    CHttpResponse wmv = Get("/c1/m/Lecture%20%26%20Co.WMV");
    EXPECT_EQ(200, wmv.m_status);
    EXPECT_EQ("video/x-ms-asx", wmv.Header("content-type"));
    EXPECT_EQ("<ASX version=\"3.0\">\r\n<ENTRY>\r\n<REF HREF=\"" + folder +
                  "/Lecture &amp; Co.WMV\"/>\r\n</ENTRY>\r\n</ASX>",
              wmv.m_body);
    EXPECT_EQ(std::to_string(wmv.m_body.size()), wmv.Header("content-length"));

    for (const char* name : {"talk.rm", "talk.rmvb"}) {
        CHttpResponse real = Get(std::string("/c1/m/") + name);
        EXPECT_EQ("audio/x-pn-realaudio", real.Header("content-type")) << name;
        EXPECT_EQ("File://" + folder + "/" + name, real.m_body) << name;
    }

    CHttpResponse asf = Get("/c1/m/clip.asf");
    EXPECT_EQ("text/plain", asf.Header("content-type"));
    EXPECT_EQ("asf-bytes", asf.m_body);
}

TEST_F(CourseServerNetTest, MediaXmlIsServedWithTheLocalNameAsRemoteName)
{
    m_tree.WriteFile("courses/c1/001/media.xml", "<media><LocalVideo-filename>video.mp4</LocalVideo-filename>"
                                                 "<RemoteVideo-filename/></media>");
    CHttpResponse response = Get("/c1/001/media.xml", "Range: bytes=0-9\r\n");
    ASSERT_TRUE(response.m_ok);
    EXPECT_EQ(200, response.m_status);
    EXPECT_EQ("text/xml", response.Header("content-type"));
    const std::string expected = "<media><LocalVideo-filename>video.mp4</LocalVideo-filename>"
                                 "<RemoteVideo-filename>video.mp4</RemoteVideo-filename></media>";
    EXPECT_EQ(expected, response.m_body);
    EXPECT_EQ(std::to_string(expected.size()), response.Header("content-length"));
}

TEST_F(CourseServerNetTest, CodePageFileNamesAreFoundFromUtf8Requests)
{
    // "课件" and "第一章" stored as GBK bytes, as unpacked from a Windows archive.
    const std::string page = CTextCodec::Utf8ToAnsi("课件.htm");
    const std::string chapter = CTextCodec::Utf8ToAnsi("第一章");
    m_tree.WriteFile("courses/c1/" + page, "gbk page");
    m_tree.WriteFile("courses/c1/" + chapter + "/" + page, "gbk chapter page");

    EXPECT_EQ("gbk page", Get("/c1/%E8%AF%BE%E4%BB%B6.htm").m_body);
    EXPECT_EQ("gbk chapter page", Get("/c1/%E7%AC%AC%E4%B8%80%E7%AB%A0/%E8%AF%BE%E4%BB%B6.htm").m_body);
    // The GBK bytes themselves, as a browser with UTF-8 encoding switched off sends them.
    EXPECT_EQ("gbk page", Get("/c1/%BF%CE%BC%FE.htm").m_body);
    // A UTF-8 name is served as it is.
    m_tree.WriteFile("courses/c1/讲义.htm", "utf8 page");
    EXPECT_EQ("utf8 page", Get("/c1/%E8%AE%B2%E4%B9%89.htm").m_body);
    // Bytes that are no UTF-8 get no fallback.
    EXPECT_EQ(404, Get("/c1/%E8%AF.htm").m_status);
}

TEST_F(CourseServerNetTest, AnotherCourseSwitchesRootAndPageOnTheSamePort)
{
    m_tree.WriteFile("other/c2/index.htm", "<html>second course</html>");
    ASSERT_EQ(0, m_server.StartCourseServer(m_tree.PathOf("other"), "c2/index.htm", CCourseServer::DEFAULT_PORT));
    EXPECT_EQ(m_port, m_server.GetServerPort());
    EXPECT_EQ("http://" + m_host + "/c2/index.htm", Get("/").Header("location"));
    EXPECT_EQ("<html>second course</html>", Get("/c2/index.htm").m_body);
    EXPECT_EQ(404, Get("/c1/index.htm").m_status);
}

TEST_F(CourseServerNetTest, ListensOnTheLoopbackAddressOnly)
{
    // 127.0.0.2 is a loopback address too; a socket bound to any address
    // would accept it.
    CHttpTestClient other(m_port, "127.0.0.2");
    EXPECT_FALSE(other.IsConnected());
    CHttpTestClient loopback(m_port, "127.0.0.1");
    EXPECT_TRUE(loopback.IsConnected());
}

TEST_F(CourseServerNetTest, SurvivesGarbageRequests)
{
    std::mt19937 random(12345);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string pieces[] = {"GET ",   "HEAD ",     "/",         "..",        "%",    "%00",           "\\",
                                  "c1",     "index.htm", " HTTP/1.0", " HTTP/1.1", "\r\n", "Range: bytes=", "-",
                                  "Host: ", "\xff\xfe",  "?",         "#"};
    for (int i = 0; i < 300 && std::chrono::steady_clock::now() < deadline; ++i) {
        std::string request;
        int count = 1 + static_cast<int>(random() % 12);
        for (int j = 0; j < count; ++j)
            request += pieces[random() % std::size(pieces)];
        if (random() % 3 == 0)
            request += std::string(1 + random() % 64, static_cast<char>(random() % 256));
        request += "\r\n\r\n";
        CHttpTestClient client(m_port);
        client.SendRaw(request);
        client.PeerClosed(); // read whatever comes back; bounded by the receive time-out
    }
    EXPECT_EQ("<html>catalogue</html>", Get("/c1/index.htm").m_body);
}

// A server holding a port that another program took: the next free one.
class PortFallbackTest : public testing::Test
{
protected:
    std::vector<int> m_held;
    ~PortFallbackTest() override
    {
        for (int fd : m_held)
            close(fd);
    }
};

TEST_F(PortFallbackTest, BusyPortMovesToTheNextAndSixBusyPortsFail)
{
    CTempTree tree;
    tree.WriteFile("c/index.htm", "x");
    int first = FindFreePortRange();
    int busy = CWebServer::OpenListeningSocket(first, 1);
    ASSERT_GE(busy, 0);
    m_held.push_back(busy);
    {
        CCourseServer server;
        ASSERT_EQ(0, server.StartCourseServer(tree.Root(), "c/index.htm", first));
        EXPECT_GT(server.GetServerPort(), first);
        EXPECT_EQ(200, HttpGet(server.GetServerPort(), "/c/index.htm", "localhost").m_status);
    }
    for (int port = first + 1; port <= first + CCourseServer::PORT_RETRIES; ++port) {
        int fd = CWebServer::OpenListeningSocket(port, 1);
        if (fd >= 0)
            m_held.push_back(fd);
    }
    if (m_held.size() != CCourseServer::PORT_RETRIES + 1)
        GTEST_SKIP() << "another program holds a port of the range";
    CCourseServer server;
    EXPECT_EQ(-1, server.StartCourseServer(tree.Root(), "c/index.htm", first));
    EXPECT_EQ(-1, server.GetServerPort());
}

TEST_F(PortFallbackTest, ASecondServerOfTheSameUserTakesTheNextPort)
{
    // The server's threads share their port through SO_REUSEPORT, which the
    // kernel grants any socket of the same user: the port lock must keep a
    // second server (a second viewer) off it, or the two would split one
    // port's connections between two courses.
    CTempTree first;
    first.WriteFile("c/index.htm", "first");
    CTempTree second;
    second.WriteFile("c/index.htm", "second");
    const int port = FindFreePortRange();
    CCourseServer one;
    ASSERT_EQ(0, one.StartCourseServer(first.Root(), "c/index.htm", port));
    CCourseServer two;
    ASSERT_EQ(0, two.StartCourseServer(second.Root(), "c/index.htm", port));
    ASSERT_NE(one.GetServerPort(), two.GetServerPort());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ("first", HttpGet(one.GetServerPort(), "/c/index.htm", "localhost").m_body);
        EXPECT_EQ("second", HttpGet(two.GetServerPort(), "/c/index.htm", "localhost").m_body);
    }
    // Nor may it join a port that a server outside its lock holds with
    // SO_REUSEPORT (a test run's viewer beside the user's own, each with its
    // own runtime folder): that port counts as busy.
    const int foreign = CWebServer::OpenListeningSocket(port + 3, 1, true);
    ASSERT_GE(foreign, 0);
    m_held.push_back(foreign);
    CCourseServer beside;
    ASSERT_EQ(0, beside.StartCourseServer(second.Root(), "c/index.htm", port + 3));
    EXPECT_NE(beside.GetServerPort(), port + 3);
    // A port the first server left is free for the next one again.
    const int firstPort = one.GetServerPort();
    one.Stop();
    CCourseServer three;
    ASSERT_EQ(0, three.StartCourseServer(first.Root(), "c/index.htm", firstPort));
    EXPECT_EQ(firstPort, three.GetServerPort());
}

TEST_F(PortFallbackTest, StoppedServerFreesItsPort)
{
    CTempTree tree;
    int first = FindFreePortRange();
    int port = 0;
    {
        CCourseServer server;
        ASSERT_EQ(0, server.StartCourseServer(tree.Root(), "index.htm", first));
        port = server.GetServerPort();
        server.Stop();
        EXPECT_EQ(-1, server.GetServerPort());
    }
    int fd = CWebServer::OpenListeningSocket(port, 1);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

} // namespace
