#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace {

// Fonts and pictures need a GUI application; the tests that add this file to
// their sources draw off-screen. (A source file rather than a library member,
// so that the linker keeps the registration.)
class COffscreenGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tavro_tests";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        ::setenv("QT_FONT_DPI", "96", 1);
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new COffscreenGuiEnvironment);

} // namespace
