#include "lectern/app/LecternApp.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void SetTimes(const std::string& path, std::time_t when, int flags = 0)
{
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, flags), 0) << path;
}

class OldLogsTest : public ::testing::Test
{
protected:
    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("data")};
};

// A log exactly seven days old stays; one second more and it goes. The clock
// may tick between setting the time and the clean-up, so a try counts only
// when it did not.
TEST_F(OldLogsTest, ALogOfExactlySevenDaysStays)
{
    const std::string folder = CLecternApp::LogFolder();
    ASSERT_FALSE(folder.empty());
    const std::string log = folder + "/log_edge";
    bool decided = false;
    for (int attempt = 0; attempt < 5 && !decided; ++attempt) {
        m_tree.WriteFile("data/Tavro/log/log_edge", "edge\n");
        const std::time_t before = std::time(nullptr);
        SetTimes(log, before - CLecternApp::LOG_KEEP_SECONDS);
        CLecternApp::CleanUpOldLogs();
        if (std::time(nullptr) != before)
            continue;
        decided = true;
        EXPECT_TRUE(fs::exists(log));
    }
    EXPECT_TRUE(decided) << "the clock ticked during every try";
    SetTimes(log, std::time(nullptr) - CLecternApp::LOG_KEEP_SECONDS - 2);
    CLecternApp::CleanUpOldLogs();
    EXPECT_FALSE(fs::exists(log));
}

// An old link in the log folder goes as a link; the recent file it points to
// elsewhere stays.
TEST_F(OldLogsTest, AnOldLinkGoesAndItsTargetStays)
{
    const std::string folder = CLecternApp::LogFolder();
    m_tree.WriteFile("elsewhere/notes.txt", "keep me\n");
    const std::string target = m_tree.PathOf("elsewhere/notes.txt");
    const std::string link = folder + "/log_link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    SetTimes(link, std::time(nullptr) - 30 * 24 * 3600, AT_SYMLINK_NOFOLLOW);
    CLecternApp::CleanUpOldLogs();
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 8u);
}

} // namespace
