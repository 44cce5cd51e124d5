// The main function of every test program. It sets the environment that the
// program's label promises before any test runs:
//   unit, net  no display at all (Qt's offscreen platform if Qt is used)
//   gui        Qt's offscreen platform
//   x11, e2e   the display test.sh started, as inherited
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string label = TAVRO_TEST_LABEL;
    if (label == "unit" || label == "net") {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (label == "gui") {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
