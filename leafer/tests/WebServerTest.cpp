#include "leafer/server/WebServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

// Each connection may hold its socket and the file it sends; 64 descriptors
// stay for the rest of the program.
constexpr rlim_t DescriptorsFor(rlim_t connections)
{
    return connections * 2 + 64;
}

// Exits 0 when a hard limit of 300 descriptors gives room for the
// connections it can hold and no more.
[[noreturn]] void LimitUnderATightHardLimit()
{
    rlimit tight{};
    tight.rlim_cur = 300;
    tight.rlim_max = 300;
    setrlimit(RLIMIT_NOFILE, &tight);
    std::exit(CWebServer::ConnectionLimitWithinFileLimit(1024) == (300 - 64) / 2 ? 0 : 1);
}

TEST(WebServerTest, TheConnectionLimitStaysWithinTheFileLimit)
{
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));

    // A soft limit below what the connections need is raised toward the
    // hard limit, as far as they need.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < DescriptorsFor(1024))
        GTEST_SKIP() << "the hard file limit is below what 1024 connections need";
    rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
    EXPECT_EQ(1024, CWebServer::ConnectionLimitWithinFileLimit(1024));
    rlimit raised{};
    getrlimit(RLIMIT_NOFILE, &raised);
    EXPECT_EQ(DescriptorsFor(1024), raised.rlim_cur);
    setrlimit(RLIMIT_NOFILE, &saved);

    // A hard limit that leaves less room lowers the connection limit; the
    // hard limit cannot be raised again, so this runs in a child process.
    EXPECT_EXIT(LimitUnderATightHardLimit(), testing::ExitedWithCode(0), "");
}

} // namespace
