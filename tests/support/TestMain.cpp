// The main function of every test program. It sets the environment that the
// program's label promises before any test runs:
//   unit, net  no display at all (Qt's offscreen platform if Qt is used)
//   gui        Qt's offscreen platform
//   x11, e2e   the display test.sh started, as inherited
// Every test program also works in a window-message namespace of its own
// (TAVRO_IPC_NAMESPACE, as test.sh sets it): the programs it starts and the
// windows it looks for are never the user's own running programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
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
    if (std::getenv("TAVRO_IPC_NAMESPACE") == nullptr) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::string name = "test-" + std::to_string(::getpid()) + "-" + std::to_string(now);
        ::setenv("TAVRO_IPC_NAMESPACE", name.c_str(), 1);
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
