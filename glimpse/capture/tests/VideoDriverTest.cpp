#include "glimpse/capture/vncVideoDriver.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// There is no mirror driver on Linux: the search fails, so does everything
// after it, and the capture reads the screen the normal way. Nothing of it
// needs a display or touches the registry.
TEST(VideoDriverTest, FindsNoDriverAndTouchesNothing)
{
    CTempTree tree;
    const std::string registry = tree.PathOf("registry.json");
    const CScopedEnv registryFile("TAVRO_REGISTRY_FILE", registry);
    const CScopedEnv dataHome("XDG_DATA_HOME", tree.PathOf("data"));
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr);

    const ScreenRect screen{0, 0, 1024, 768};
    EXPECT_EQ(vncVideoDriver::ActivateForCapture(true, &screen), nullptr);
    {
        vncVideoDriver driver;
        EXPECT_EQ(driver.TestMapped(), 0);
        EXPECT_FALSE(driver.Activate(true, &screen));
        EXPECT_FALSE(driver.CheckVersion());
        EXPECT_FALSE(driver.MapSharedbuffers(true));
        EXPECT_FALSE(driver.IsMapped());
        EXPECT_FALSE(driver.IsDirectAccess());
        EXPECT_EQ(driver.ScreenView(), nullptr);
        driver.UnMapSharedbuffers();
        driver.Deactivate();
    }
    EXPECT_FALSE(std::filesystem::exists(registry));
    EXPECT_FALSE(std::filesystem::exists(registry + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(tree.PathOf("data")));
}

} // namespace
