#include "publishing/LogCollect.h"

#include "framework/system/JsonText.h"

#include "publishing/tests/FixedComputer.h"

#include "publishing/ProgramVersion.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace {

// The collector URL of a port nothing listens on: the offline and disabled
// paths must never reach it.
const char UNUSED_URL[] = "http://127.0.0.1:9/1.was?info=";

bool FileExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

TEST(UrlEncodeLogTest, EncodesGbkBytesKeepingTheUnreservedSet)
{
    struct Case
    {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b,{", "a%20b,%7B"},
        {"课", "%BF%CE"},
        {"AZaz09-_.~:,", "AZaz09-_.~:,"},
        {"\"}/%+&=?", "%22%7D%2F%25%2B%26%3D%3F"},
        {"\n\t", "%0A%09"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncodeLog(c.text), c.encoded) << c.text;
}

TEST(UrlEncodeLogTest, TheEditorsFormKeepsFewerBytesAndWritesSpacesAsPlus)
{
    struct Case
    {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b,:", "a+b%2C%3A"},
        {"数学 \"一\"", "%CA%FD%D1%A7+%22%D2%BB%22"},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"+%&=?\n", "%2B%25%26%3D%3F%0A"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncodeLogForm(c.text), c.encoded) << c.text;
}

TEST(LogCollectTest, MessageFollowsTheStatisticsFormat)
{
    g_AppVersion = "2.0.3";
    CLogCollect collector;
    collector.SetComputerDescription(FixedComputer());
    EXPECT_EQ(collector.BuildMessage({"appstart", "null", "2026-01-02 03:04:05"}),
              "{\"user\":{\"loginId\":\"teacher\",\"ip\":\"10.0.0.5\",\"uid\":\"02-FC-00-00-00-01\"},"
              "\"event\":{\"eventName\":\"appstart\",\"eventDesc\":\"null\",\"beginTime\":\"2026-01-02 03:04:05\"},"
              "\"detail\":{\"screen\":{\"height\":\"1080\",\"width\":\"1920\"},\"terminal\":{\"os\":\"Debian 12\","
              "\"deviceMac\":\"02-FC-00-00-00-01\",\"totalPhy\":\"2048 MB\",\"Disk\":\"100GB\",\"cupName\":\"CPU\","
              "\"processType\":\"AMD X8664 Processor\"},\"app\":{\"code\":\"VELIN_PC\",\"name\":\"zuruzevozu\","
              "\"version\":\"2.0.3\"}}}");
    EXPECT_EQ(CLogCollect::BufferRecord({"delete", "课", "2026-01-02 03:04:05"}),
              "{\"event\":{\"eventName\":\"delete\",\"eventDesc\":\"课\",\"beginTime\":\"2026-01-02 03:04:05\"}}\r\n");
}

// Descriptions are course names and service replies: anything may be in
// them, and both the message and the buffer record must stay valid JSON
// that gives the text back.
TEST(LogCollectTest, QuotesBackslashesAndControlCharactersStayValidJson)
{
    const std::string awkward = "a \"quoted\" \\name\\ with\ttab\nline\x01 end";
    CLogCollect collector;
    collector.SetComputerDescription(FixedComputer());
    const LogEvent event{"rename", awkward, "2026-01-02 03:04:05"};

    Json::Value message;
    const std::string text = collector.BuildMessage(event);
    ASSERT_TRUE(CJsonText::Parse(text, message)) << text;
    EXPECT_EQ(message["event"]["eventDesc"].asString(), awkward);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    std::vector<LogEvent> back = CLogCollect::ParseBufferRecords(CLogCollect::BufferRecord(event));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].eventDesc, awkward);
}

TEST(LogCollectTest, ReplayTakesEveryCompleteRecordOnce)
{
    const std::string longName(5000, 'x');
    const std::string text = "{\"event\":{\"eventName\":\"a\",\"eventDesc\":\"1\",\"beginTime\":\"t1\"}}\r\n"
                             "not json at all\r\n"
                             "{\"event\":{\"eventName\":\"b\",\"eventDesc\":\"2\"}}\r\n"
                             "{\"event\":{\"eventName\":\"c\",\"eventDesc\":3,\"beginTime\":\"t3\"}}\r\n"
                             "\r\n"
                             "{\"event\":{\"eventName\":\"" +
                             longName +
                             "\",\"eventDesc\":\"4\",\"beginTime\":\"t4\"}}\r\n"
                             "{\"event\":{\"eventName\":\"last\",\"eventDesc\":\"5\",\"beginTime\":\"t5\"}}";
    std::vector<LogEvent> events = CLogCollect::ParseBufferRecords(text);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].eventName, "a");
    EXPECT_EQ(events[0].beginTime, "t1");
    // A long record is replayed whole rather than silently dropped.
    EXPECT_EQ(events[1].eventName, longName);
    EXPECT_EQ(events[2].eventName, "last");
}

TEST(LogCollectTest, OfflineEventsAreAppendedToTheBuffer)
{
    CTempTree tree;
    const std::string buffer = tree.PathOf("logcol");
    LogCollectOptions options;
    options.bufferPath = buffer;
    options.isNetworkPresent = [] { return false; };
    CLogCollect collector(options);
    collector.SetUrl(UNUSED_URL);

    for (const char* name : {"appstart", "Login", "rename"})
        collector.AddEvent({name, "d", "2026-01-02 03:04:05"});
    collector.SendPending();
    collector.AddEvent({"delete", "d2", "2026-01-02 03:04:06"});
    collector.SendPending();

    const std::string text = ReadFileText(buffer);
    std::vector<LogEvent> kept = CLogCollect::ParseBufferRecords(text);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].eventName, "appstart");
    EXPECT_EQ(kept[3].eventName, "delete");
    EXPECT_EQ(text, CLogCollect::BufferRecord({"appstart", "d", "2026-01-02 03:04:05"}) +
                        CLogCollect::BufferRecord({"Login", "d", "2026-01-02 03:04:05"}) +
                        CLogCollect::BufferRecord({"rename", "d", "2026-01-02 03:04:05"}) +
                        CLogCollect::BufferRecord({"delete", "d2", "2026-01-02 03:04:06"}));
    EXPECT_TRUE(collector.TakeEvents().empty());
}

TEST(LogCollectTest, ShutdownKeepsPendingEventsBehindTheBufferedOnes)
{
    CTempTree tree;
    const std::string buffer = tree.PathOf("logcol");
    const std::string earlier = CLogCollect::BufferRecord({"Login", "t", "2026-01-01 00:00:00"});
    tree.WriteFile("logcol", earlier);
    LogCollectOptions options;
    options.bufferPath = buffer;
    std::atomic<int> networkAsked{0};
    options.isNetworkPresent = [&] { return ++networkAsked > 0; };
    CLogCollect collector(options);
    collector.SetUrl(UNUSED_URL);
    collector.AddEvent({"loginOut", "t", "2026-01-01 00:00:01"});

    collector.Shutdown();
    EXPECT_EQ(ReadFileText(buffer), earlier + CLogCollect::BufferRecord({"loginOut", "t", "2026-01-01 00:00:01"}));
    // Shutdown does not go to the network, and a tick after it sends nothing.
    collector.OnTimer();
    collector.Shutdown();
    EXPECT_EQ(networkAsked, 0);
}

TEST(LogCollectTest, EmptyUrlTurnsReportsOff)
{
    CTempTree tree;
    LogCollectOptions options;
    options.bufferPath = tree.PathOf("logcol");
    options.isNetworkPresent = [] { return false; };
    CLogCollect collector(options);
    collector.AddEvent({"appstart", "null", "2026-01-02 03:04:05"});

    collector.SendPending();
    EXPECT_TRUE(collector.TakeEvents().empty());
    collector.AddEvent({"Login", "t", "2026-01-02 03:04:05"});
    collector.Shutdown();
    EXPECT_FALSE(FileExists(options.bufferPath));
}

TEST(LogCollectTest, UnreadableBufferIsNeitherOverwrittenNorReplayed)
{
    CTempTree tree;
    // A folder where the file should be: it can be neither read nor replaced.
    tree.MakeFolder("logcol");
    LogCollectOptions options;
    options.bufferPath = tree.PathOf("logcol");
    options.isNetworkPresent = [] { return false; };
    CLogCollect collector(options);
    collector.SetUrl(UNUSED_URL);
    collector.AddEvent({"appstart", "null", "2026-01-02 03:04:05"});
    collector.SendPending();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(options.bufferPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

} // namespace
