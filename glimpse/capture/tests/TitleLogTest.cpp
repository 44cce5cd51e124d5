#include "glimpse/capture/TitleLog.h"
#include "glimpse/capture/CourseType.h"
#include "glimpse/capture/CustomEvents.h"

#include "glimpse/core/tests/support/FakeClock.h"

#include "framework/system/HeapText.h"
#include "framework/system/TextCodec.h"
#include "framework/window/ThreadMessageQueue.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& path)
{
    std::istringstream text(ReadFileText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::time_t LocalTime(int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class TitleLogTest : public ::testing::Test
{
protected:
    std::string Folder() const { return m_tree.Root() + "/"; }

    CTempTree m_tree;
};

TEST_F(TitleLogTest, WhatIsLoggedDependsOnCourseTypeAndEventType)
{
    struct Case
    {
        std::int32_t courseType;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {"<item time=\"5\">Title</item>"}},
        {1, {"<item time=\"5\">Title</item>", "<item time=\"7\">Event</item>"}},
        {2,
         {"<slide index=\"0\"><sequence>2</sequence><title>Event</title><duration>7</duration>"
          "<file>slide0001.htm</file><TimeLine/></slide>"}},
        {3, {"<item time=\"5\">Title</item>"}},
    };
    std::time_t now = LocalTime(6, 1, 10, 0, 0);
    for (const Case& c : cases) {
        CTitleLog log(Folder());
        ASSERT_TRUE(log.Open(now++));
        log.OnTitleChange(c.courseType, 5999, "Title");
        log.OnCustomEvent(c.courseType, 0, 7000, "Event");
        log.OnCustomEvent(c.courseType, 5, 9000, "Type five");
        const std::string path = log.Path();
        log.Close();
        EXPECT_EQ(Lines(path), c.lines) << "course type " << c.courseType;
    }
}

TEST_F(TitleLogTest, SlideEntriesCountOnAcrossReopeningsAndNameTheirPages)
{
    CTitleLog log(Folder());
    ASSERT_TRUE(log.Open(LocalTime(6, 1, 10, 0, 0)));
    for (int entry = 1; entry <= 50; ++entry)
        log.OnCustomEvent(2, 0, static_cast<std::uint32_t>(entry) * 1000, "S");
    const std::string first = log.Path();
    // A display change reopens the log; the entries go on counting.
    ASSERT_TRUE(log.Open(LocalTime(6, 1, 10, 0, 1)));
    for (int entry = 51; entry <= 100; ++entry)
        log.OnCustomEvent(2, 0, static_cast<std::uint32_t>(entry) * 1000, "S");
    std::vector<std::string> lines = Lines(first);
    const std::vector<std::string> more = Lines(log.Path());
    lines.insert(lines.end(), more.begin(), more.end());
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[1], "<slide index=\"1\"><sequence>3</sequence><title>S</title><duration>2</duration>"
                        "<file>slide0002.htm</file><TimeLine/></slide>");
    EXPECT_NE(lines[8].find("<file>slide0009.htm</file>"), std::string::npos);
    EXPECT_NE(lines[9].find("<sequence>11</sequence><title>S</title><duration>10</duration><file>slide0010.htm</file>"),
              std::string::npos);
    EXPECT_NE(lines[98].find("<file>slide0099.htm</file>"), std::string::npos);
    EXPECT_NE(lines[99].find("<sequence>101</sequence><title>S</title><duration>100</duration><file>slide0100.htm"),
              std::string::npos);
}

TEST_F(TitleLogTest, TextsAreEscapedAndWrittenAsGb18030)
{
    CTitleLog log(Folder());
    ASSERT_TRUE(log.Open(LocalTime(6, 1, 10, 0, 0)));
    log.OnTitleChange(0, 61000, "A&B <c> 数学\x01");
    const std::string path = log.Path();
    log.Close();
    EXPECT_EQ(ReadFileText(path), "<item time=\"61\">A&amp;B &lt;c&gt; \xCA\xFD\xD1\xA7</item>\n");
}

TEST_F(TitleLogTest, NamesFollowTheLocalTimeAndNeverReuseAFile)
{
    const std::time_t now = LocalTime(6, 1, 10, 2, 3);
    CTitleLog first(Folder());
    ASSERT_TRUE(first.Open(now));
    EXPECT_EQ(first.Path(), Folder() + "06_01_10_02_03.txt");
    first.OnTitleChange(0, 1000, "kept");

    // A second log opened in the same second gets its own file.
    CTitleLog second(Folder());
    ASSERT_TRUE(second.Open(now));
    EXPECT_EQ(second.Path(), Folder() + "06_01_10_02_03_2.txt");
    CTitleLog third(Folder());
    ASSERT_TRUE(third.Open(now));
    EXPECT_EQ(third.Path(), Folder() + "06_01_10_02_03_3.txt");
    first.Close();
    EXPECT_EQ(ReadFileText(Folder() + "06_01_10_02_03.txt"), "<item time=\"1\">kept</item>\n");

    struct stat info
    {
    };
    ASSERT_EQ(::stat(second.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TitleLogTest, LogLivesInTheDataFolderAndSkipsSilentlyWhenItCannot)
{
    const CScopedEnv dataHome("XDG_DATA_HOME", m_tree.PathOf("data"));
    CTitleLog log;
    ASSERT_TRUE(log.Open(LocalTime(6, 1, 10, 0, 0)));
    EXPECT_EQ(log.Path(), m_tree.PathOf("data") + "/Tavro/Podium/06_01_10_00_00.txt");

    CTitleLog nowhere(m_tree.PathOf("missing") + "/");
    EXPECT_FALSE(nowhere.Open(LocalTime(6, 1, 10, 0, 0)));
    nowhere.OnTitleChange(0, 1000, "dropped");
    EXPECT_FALSE(nowhere.IsOpen());
}

TEST_F(TitleLogTest, CustomEventsAreLoggedWithThePublishedStreamTime)
{
    FakeClock clock(50000);
    CCustomEvents events(clock, Folder());
    ASSERT_TRUE(events.TitleLog().Open(LocalTime(6, 1, 10, 0, 0)));
    const std::string path = events.TitleLog().Path();
    g_courseType = 1;

    // No sink yet (no capture thread): no record, no log line.
    events.AddCustomEvent(0, "too early");
    // Stream time = now - start - paused total.
    events.PublishTiming(20000, 4000);
    CThreadMessageQueue sink;
    events.PublishSink(sink.GetSafeHwnd());
    events.AddCustomEvent(0, "first");
    events.AddCustomEvent(5, "never logged");
    g_courseType = 0;
    events.AddCustomEvent(0, "course type 0");
    events.TitleLog().Close();
    EXPECT_EQ(Lines(path), std::vector<std::string>{"<item time=\"26\">first</item>"});

    // Every event after the sink was published went to it, in order.
    std::vector<std::pair<LPARAM, std::string>> posted;
    MSG msg;
    while (sink.PeekMessage(&msg, PM_REMOVE))
        posted.emplace_back(msg.lParam, *TakeHeapText(msg.wParam));
    const std::vector<std::pair<LPARAM, std::string>> expected{{0, "first"}, {5, "never logged"}, {0, "course type 0"}};
    EXPECT_EQ(posted, expected);
}

} // namespace
