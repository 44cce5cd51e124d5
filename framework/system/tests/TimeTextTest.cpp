#include "framework/system/TimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets the time zone for one test and puts the previous one back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST(TimeTextTest, FormatsLocalTimeWithPaddedFields)
{
    ScopedTimeZone zone("CST-8"); // eight hours ahead of UTC, no daylight saving
    struct Case
    {
        std::time_t utc;
        const char* text;
    };
    const Case cases[] = {
        {1425690302, "2015-03-07 09:05:02"},   // 01:05:02 UTC: zeros pad every field
        {1735660799, "2024-12-31 23:59:59"},   // 15:59:59 UTC
        {-30627500277, " 999-06-15 09:02:03"}, // the year is padded with a space
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeString(c.utc), c.text) << c.utc;

    std::string before = TimeString(std::time(nullptr));
    std::string now = CurrentTimeString();
    std::string after = TimeString(std::time(nullptr));
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

} // namespace
