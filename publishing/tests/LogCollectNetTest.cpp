#include "publishing/LogCollect.h"

#include "publishing/tests/FixedComputer.h"

#include "framework/system/Process.h"
#include "publishing/ProgramVersion.h"
#include "tests/support/TempTree.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The usage requests the stub received, oldest first.
std::vector<Json::Value> StatisticsRequests(CCloudStubProcess& stub)
{
    std::vector<Json::Value> requests;
    for (const Json::Value& entry : stub.RequestLog()) {
        if (entry["endpoint"].asString() == "statistics")
            requests.push_back(entry);
    }
    return requests;
}

// The event name carried in a logged usage request (names in these tests
// are plain ASCII, so they appear as they are in the encoded query).
std::string EventNameOf(const Json::Value& request)
{
    const std::string query = request["rawQuery"].asString();
    const std::string marker = "%22eventName%22:%22";
    std::size_t start = query.find(marker);
    if (start == std::string::npos)
        return {};
    start += marker.size();
    return query.substr(start, query.find("%22", start) - start);
}

class LogCollectNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsRunning());
        g_AppVersion = "2.0.3";
        m_options.bufferPath = m_tree.PathOf("logcol");
        m_options.isNetworkPresent = [] { return true; };
        m_options.limits = {2, 3, 0, 0};
    }

    std::unique_ptr<CLogCollect> MakeCollector()
    {
        auto collector = std::make_unique<CLogCollect>(m_options);
        collector->SetComputerDescription(FixedComputer());
        collector->SetUrl(m_stub.BaseUrl() + "/1.was?info=");
        return collector;
    }

    CCloudStubProcess m_stub;
    CTempTree m_tree;
    LogCollectOptions m_options;
};

TEST_F(LogCollectNetTest, OneEventIsOneGetWithTheEncodedMessage)
{
    auto collector = MakeCollector();
    collector->AddEvent({"rename", "课 1", "2026-01-02 03:04:05"});
    collector->SendPending();

    std::vector<Json::Value> requests = StatisticsRequests(m_stub);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"].asString(), "GET");
    EXPECT_EQ(requests[0]["path"].asString(), "/1.was");
    EXPECT_FALSE(requests[0]["headers"].isMember("token"));
    EXPECT_EQ(requests[0]["rawQuery"].asString(),
              "info=%7B%22user%22:%7B%22loginId%22:%22teacher%22,%22ip%22:%2210.0.0.5%22,"
              "%22uid%22:%2202-FC-00-00-00-01%22%7D,%22event%22:%7B%22eventName%22:%22rename%22,"
              "%22eventDesc%22:%22%BF%CE%201%22,%22beginTime%22:%222026-01-02%2003:04:05%22%7D,"
              "%22detail%22:%7B%22screen%22:%7B%22height%22:%221080%22,%22width%22:%221920%22%7D,"
              "%22terminal%22:%7B%22os%22:%22Debian%2012%22,%22deviceMac%22:%2202-FC-00-00-00-01%22,"
              "%22totalPhy%22:%222048%20MB%22,%22Disk%22:%22100GB%22,%22cupName%22:%22CPU%22,"
              "%22processType%22:%22AMD%20X8664%20Processor%22%7D,%22app%22:%7B%22code%22:%22VELIN_PC%22,"
              "%22name%22:%22zuruzevozu%22,%22version%22:%222.0.3%22%7D%7D%7D");
    // Delivered: the buffer is left empty.
    EXPECT_EQ(ReadFileText(m_options.bufferPath), "");
}

TEST_F(LogCollectNetTest, FailedEventsWaitInTheBufferUntilTheServiceTakesThem)
{
    auto collector = MakeCollector();
    ASSERT_TRUE(m_stub.AddFault("statistics", "reply", {{"status", "500"}, {"count", "2"}}));
    collector->AddEvent({"Login", "teacher", "2026-01-02 03:04:05"});
    collector->AddEvent({"startRecorder", "Math", "2026-01-02 03:04:06"});
    collector->SendPending();

    ASSERT_EQ(StatisticsRequests(m_stub).size(), 2u);
    EXPECT_EQ(ReadFileText(m_options.bufferPath),
              CLogCollect::BufferRecord({"Login", "teacher", "2026-01-02 03:04:05"}) +
                  CLogCollect::BufferRecord({"startRecorder", "Math", "2026-01-02 03:04:06"}));

    // Next tick with the service answering 200: the new event goes first,
    // then the buffered ones, each once, and the buffer ends empty.
    ASSERT_TRUE(m_stub.ClearLog());
    collector->AddEvent({"recorderComplete", "61", "2026-01-02 03:05:07"});
    collector->SendPending();
    std::vector<Json::Value> requests = StatisticsRequests(m_stub);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(EventNameOf(requests[0]), "recorderComplete");
    EXPECT_EQ(EventNameOf(requests[1]), "Login");
    EXPECT_EQ(EventNameOf(requests[2]), "startRecorder");
    EXPECT_EQ(ReadFileText(m_options.bufferPath), "");
}

TEST_F(LogCollectNetTest, DroppedConnectionKeepsOnlyTheEventThatFailed)
{
    auto collector = MakeCollector();
    ASSERT_TRUE(m_stub.AddFault("statistics", "drop"));
    collector->AddEvent({"videoCut", "A", "2026-01-02 03:04:05"});
    collector->AddEvent({"more", "B", "2026-01-02 03:04:06"});
    collector->SendPending();
    EXPECT_EQ(ReadFileText(m_options.bufferPath), CLogCollect::BufferRecord({"videoCut", "A", "2026-01-02 03:04:05"}));
}

TEST_F(LogCollectNetTest, TimerSendsFromTheEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto collector = MakeCollector();
    collector->AddEvent({"appstart", "null", "2026-01-02 03:04:05"});
    collector->Start(50ms);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!StatisticsRequests(m_stub).empty())
            application.quit();
    });
    poll.start(50);
    QTimer::singleShot(10000, &application, [&] { application.exit(1); }); // watchdog
    ASSERT_EQ(application.exec(), 0) << "no usage request within ten seconds";
    collector->Shutdown();
    std::vector<Json::Value> requests = StatisticsRequests(m_stub);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(EventNameOf(requests[0]), "appstart");
}

// A stalled service must not hold up the end of the program, and the event
// it was sending is kept.
TEST_F(LogCollectNetTest, ShutdownDuringAStalledRequestKeepsItsEvent)
{
    m_options.limits = {2, 60, 0, 0};
    auto collector = MakeCollector();
    ASSERT_TRUE(m_stub.AddFault("statistics", "stall", {{"seconds", "60"}}));
    collector->AddEvent({"HotKey", "F10", "2026-01-02 03:04:05"});
    collector->OnTimer();
    // Let the worker reach the stalled request.
    std::this_thread::sleep_for(500ms);

    auto started = std::chrono::steady_clock::now();
    collector->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    m_stub.ReleaseStalls();
    EXPECT_EQ(ReadFileText(m_options.bufferPath), CLogCollect::BufferRecord({"HotKey", "F10", "2026-01-02 03:04:05"}));
}

TEST_F(LogCollectNetTest, EventsPendingAtExitReachTheBufferFile)
{
    const std::string dataHome = m_tree.PathOf("data");
    ASSERT_EQ(::setenv("XDG_DATA_HOME", dataHome.c_str(), 1), 0);
    ProcessStartInfo start;
    start.Program = LOGCOLLECT_EXIT_PROBE;
    start.Arguments = {m_stub.BaseUrl() + "/1.was?info=", "loginOut", "teacher"};
    std::optional<CChildProcess> child = CProcess::Start(start);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(child);
    ASSERT_EQ(child->Wait(20000), std::optional<int>(0));

    std::vector<LogEvent> kept = CLogCollect::ParseBufferRecords(ReadFileText(dataHome + "/Tavro/logcol"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].eventName, "loginOut");
    EXPECT_EQ(kept[0].eventDesc, "teacher");
    EXPECT_TRUE(StatisticsRequests(m_stub).empty());
}

// The clip editor's collector: its own app member and the form encoding
// (space "+", ":" and "," encoded), the description escaped in the message
// as in the buffer file.
TEST_F(LogCollectNetTest, TheEditorsCollectorNamesItselfAndEncodesTheFormWay)
{
    m_options.app = {"QMBRDVHNPSL", "ZuruzEvozuTrimmer", "1.0.1"};
    m_options.urlEncode = UrlEncodeLogForm;
    auto collector = MakeCollector();
    collector->AddEvent({"SaveClicked", "数学 \"一\"", "2026-01-02 03:04:05"});
    collector->SendPending();

    std::vector<Json::Value> requests = StatisticsRequests(m_stub);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["rawQuery"].asString(),
              "info=%7B%22user%22%3A%7B%22loginId%22%3A%22teacher%22%2C%22ip%22%3A%2210.0.0.5%22%2C"
              "%22uid%22%3A%2202-FC-00-00-00-01%22%7D%2C%22event%22%3A%7B%22eventName%22%3A%22SaveClicked%22%2C"
              "%22eventDesc%22%3A%22%CA%FD%D1%A7+%5C%22%D2%BB%5C%22%22%2C"
              "%22beginTime%22%3A%222026-01-02+03%3A04%3A05%22%7D%2C"
              "%22detail%22%3A%7B%22screen%22%3A%7B%22height%22%3A%221080%22%2C%22width%22%3A%221920%22%7D%2C"
              "%22terminal%22%3A%7B%22os%22%3A%22Debian+12%22%2C%22deviceMac%22%3A%2202-FC-00-00-00-01%22%2C"
              "%22totalPhy%22%3A%222048+MB%22%2C%22Disk%22%3A%22100GB%22%2C%22cupName%22%3A%22CPU%22%2C"
              "%22processType%22%3A%22AMD+X8664+Processor%22%7D%2C%22app%22%3A%7B%22code%22%3A%22QMBRDVHNPSL%22%2C"
              "%22name%22%3A%22ZuruzEvozuTrimmer%22%2C%22version%22%3A%221.0.1%22%7D%7D%7D");
    EXPECT_EQ(ReadFileText(m_options.bufferPath), "");
}

// A service that refuses every event: each tick sends the file's lines and
// the new ones, and the file grows by the new lines.
TEST_F(LogCollectNetTest, RefusedEventsStayAndTheBufferGrowsAtEachTick)
{
    auto collector = MakeCollector();
    ASSERT_TRUE(m_stub.AddFault("statistics", "reply", {{"status", "404"}, {"count", "3"}}));
    const LogEvent first{"createNode", "A", "2026-01-02 03:04:05"};
    const LogEvent second{"DesignCutOff", "A", "2026-01-02 03:04:06"};
    collector->AddEvent(first);
    collector->SendPending();
    EXPECT_EQ(ReadFileText(m_options.bufferPath), CLogCollect::BufferRecord(first));
    collector->AddEvent(second);
    collector->SendPending();
    EXPECT_EQ(StatisticsRequests(m_stub).size(), 3u);
    EXPECT_EQ(ReadFileText(m_options.bufferPath), CLogCollect::BufferRecord(second) + CLogCollect::BufferRecord(first));
}

} // namespace
