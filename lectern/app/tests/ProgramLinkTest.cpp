#include "tests/support/TestProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The shared libraries the program's loader brings in before main, by name.
std::vector<std::string> LoadedLibraries(const std::string& program)
{
    std::string output;
    EXPECT_EQ(RunProgram({"ldd", program}, &output), 0) << output;
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string name; lines >> name;) {
        lines.ignore(1 << 16, '\n');
        names.push_back(name);
    }
    return names;
}

// Every library loaded at start costs the teacher time before the window
// shows: the heavy media and office libraries are reached only by the
// modules that need them (the screen recorder, the components), and the
// network and sound libraries are opened at their first use.
TEST(ProgramLinkTest, TheRecorderStartsWithoutTheMediaAndOfficeLibraries)
{
    const std::vector<std::string> libraries = LoadedLibraries(LECTERN_PROGRAM);
    ASSERT_THAT(libraries, ::testing::Contains(::testing::StartsWith("libQt6Gui.so")));
    for (const char* heavy : {"libavcodec", "libavformat", "libavdevice", "libavfilter", "libswscale", "libvlc",
                              "libuno_", "libx264", "libcurl", "libpulse", "libasound"}) {
        EXPECT_THAT(libraries, ::testing::Not(::testing::Contains(::testing::StartsWith(heavy)))) << heavy;
    }
}

} // namespace
