#include "framework/system/LogSetup.h"

#include "tests/support/TempTree.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(LogSetupTest, CreatesTheFolderAndEveryLineReachesTheFileAtOnce)
{
    CTempTree tree;
    std::string folder = tree.PathOf("data/Tavro/log");
    CLogSetup::Init("LogSetupTest", folder);
    // glog writes its first line at once anyway; the second shows that lines
    // are not held back.
    LOG(INFO) << "first line of the test log";
    LOG(INFO) << "second line of the test log";

    // Read while logging is still running: nothing waits in a buffer.
    std::vector<std::string> logs;
    std::string text;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("log_") && entry.is_regular_file()) {
            logs.push_back(name);
            text = ReadFileText(entry.path().string());
        }
    }
    CLogSetup::Shutdown();

    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(text.find("first line of the test log"), std::string::npos) << text;
    EXPECT_NE(text.find("second line of the test log"), std::string::npos) << text;
}

} // namespace
