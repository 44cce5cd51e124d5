#include "lectern/core/AppVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(AppVersionTest, ShowsTheFirstSecondAndFourthNumber)
{
    EXPECT_EQ(FormatAppVersion(2, 0, 0, 3), "2.0.3");
    EXPECT_EQ(FormatAppVersion(1, 12, 7, 40), "1.12.40");
    EXPECT_EQ(FormatAppVersion(0, 0, 9, 0), "0.0.0");
}

TEST(AppVersionTest, IsReadFromTheProgramFilesVersionNote)
{
    // This test program is built with the version 2.0.0.3.
    EXPECT_EQ(AppVersionOfFile("/proc/self/exe"), "2.0.3");
    // A program without the note has no version.
    EXPECT_EQ(AppVersionOfFile("/bin/sh"), "");
    EXPECT_EQ(AppVersionOfFile("/nonexistent/Lectern"), "");
}

} // namespace
