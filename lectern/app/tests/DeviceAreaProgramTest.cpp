// The recorder program on the test's X server with the virtual camera and
// microphone: what the device area shows, read back from the screen.
#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

class DeviceAreaProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("home/.local/share/Tavro");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        // An X server of the test's own: the screen grabs see no other
        // test's windows, and xdotool (run from here) types there.
        ASSERT_TRUE(m_server.Start(24, {}, 1366, 768));
        m_display = m_server.Display();
        m_displayVariable = std::make_unique<CScopedEnv>("DISPLAY", m_display);
    }

    void WriteConfig(const std::string& camera, const std::string& microphone = "Virtual Microphone")
    {
        const std::string courses = m_tree.PathOf("courses") + "/";
        m_tree.WriteFile("home/.local/share/Tavro/config.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><course><SingCourse><SavePath>" +
                             courses + "</SavePath></SingCourse><MultiCourse><SavePath>" + courses +
                             "</SavePath></MultiCourse><Style>0</Style></course><media><VideoDev>" + camera +
                             "</VideoDev><AudioDev>" + microphone + "</AudioDev></media></config>\n");
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> environment = ProgramEnvironment(m_tree.Root(), m_display);
        environment.insert(environment.end(),
                           {
                               "TAVRO_FAKE_CAPTURE=1",
                               std::string(CMessageBoxLog::VARIABLE) + "=" + m_tree.PathOf("boxes.txt"),
                               "TAVRO_STATISTICS=http://127.0.0.1:9",
                               "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                           });
        return environment;
    }

    // The log of the run so far.
    std::string Log() const
    {
        std::string text;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_tree.PathOf("home/.local/share/Tavro/log"), ignored))
            text += ReadFileText(entry.path().string());
        return text;
    }

    // With TAVRO_SCREENSHOT_DIR set, the screen is saved there under name.
    void SaveScreenshot(const std::string& name) const
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR"))
            Grab().save(QString::fromStdString(std::string(folder) + "/" + name));
    }
    QImage Grab() const
    {
        const std::string file = m_tree.PathOf("grab.png");
        std::error_code ignored;
        fs::remove(file, ignored);
        Screen().Save(file);
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    }

    CXScreen Screen() const { return CXScreen(m_display); }

    // The main window's top-left corner on the screen.
    QPoint MainWindowOrigin() const
    {
        const std::optional<CXScreen::Place> place = Screen().WaitForPlace(CLecternDlg::CAPTION, 10s);
        EXPECT_TRUE(place.has_value()) << "the main window's place on the screen";
        return place ? QPoint(place->x, place->y) : QPoint(-1, -1);
    }

    void Close(CTestChildProcess& lectern)
    {
        ASSERT_EQ(CRemoteWindow(CLecternDlg::CAPTION).PostMessage(WM_CLOSE, 0, 0), EIpcResult::Ok);
        EXPECT_EQ(lectern.Wait(20s), CLecternApp::EXIT_NORMAL);
    }

    static bool MainWindowIsThere() { return CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value(); }

    // Green pixels at the left end of the level meter, client (60, 660) to
    // (120, 660): the meter shows a sound.
    static int GreenMeterPixels(const QImage& screen, const QPoint& origin)
    {
        int green = 0;
        for (int x = 60; x < 120; ++x) {
            const QColor c(screen.pixel(origin.x() + x, origin.y() + 660));
            green += c.green() > 120 && c.green() > c.red() + 40 && c.green() > c.blue() + 40 ? 1 : 0;
        }
        return green;
    }

    CTempTree m_tree;
    CPrivateXServer m_server;
    std::string m_display;
    std::unique_ptr<CScopedEnv> m_displayVariable; // restored before the server stops
};

TEST_F(DeviceAreaProgramTest, TheVirtualDevicesShowTheirPictureTheirLevelAndTheRecordButton)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    WriteConfig("Virtual Camera");
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor([this] { return Screen().HasWindow(CLecternDlg::CAPTION); }, 20s));
    ASSERT_TRUE(WaitFor([this] { return Log().find("The recorder control is hosted.") != std::string::npos; }, 20s));
    EXPECT_THAT(Log(), HasSubstr("Camera 已接入, microphone 已接入."));
    const QPoint origin = MainWindowOrigin();

    // The test picture moves in the preview area (9, 81)-(586, 515); the
    // meter's left end turns green; the round button stands at (250, 400).
    auto greenMeter = [&origin](const QImage& screen) { return GreenMeterPixels(screen, origin); };
    QImage first;
    const bool meterShows = WaitFor(
        [&] {
            first = Grab();
            return !first.isNull() && greenMeter(first) > 10;
        },
        20s);
    if (!meterShows)
        SaveScreenshot("lectern-device-area-silent-meter.png");
    ASSERT_TRUE(meterShows) << "the level meter shows the virtual microphone (window at " << origin.x() << ", "
                            << origin.y() << "; last grab " << (first.isNull() ? "failed" : "read") << ", "
                            << (first.isNull() ? 0 : greenMeter(first)) << " green pixels); the program's log:\n"
                            << Log();
    // Sampled pixels of the preview that differ from the first grab's.
    const auto changedSince = [&](const QImage& later) {
        int changed = 0;
        for (int y = 90; y < 500; y += 7) {
            for (int x = 20; x < 580; x += 7)
                changed += first.pixel(origin.x() + x, origin.y() + y) != later.pixel(origin.x() + x, origin.y() + y);
        }
        return changed;
    };
    QImage second;
    int changed = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            second = Grab();
            changed = second.isNull() ? 0 : changedSince(second);
            return changed > 20;
        },
        10s))
        << "the preview moves: " << changed << " sampled pixels changed";
    SaveScreenshot("lectern-device-area.png");
    const QColor button(second.pixel(origin.x() + 250 + 48, origin.y() + 400 + 10));
    EXPECT_GT(button.red(), button.green() + 60) << "the red record button's rim at client (298, 410)";
    Close(lectern);
}

TEST_F(DeviceAreaProgramTest, AnUnknownCameraLeavesOutTheRecordButtonAndOpensTheMediaSettings)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    WriteConfig("Unknown Camera");
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor([this] { return Screen().HasWindow("系统设置"); }, 30s)) << "the media settings after start";
    EXPECT_THAT(Log(), HasSubstr("Camera 未接入, microphone 已接入."));
    SaveScreenshot("lectern-media-settings.png");
    // The dialog stands over the button's place; Esc closes it unchanged.
    ASSERT_TRUE(Screen().DismissWithEscape("系统设置", 10s));
    const QPoint origin = MainWindowOrigin();
    const QImage screen = Grab();
    // No red button where it would stand (the preview is black).
    const QColor where(screen.pixel(origin.x() + 250 + 48, origin.y() + 400 + 10));
    EXPECT_LT(where.red(), where.green() + 60);
    Close(lectern);
}

// The window closes from outside while its media settings dialog runs.
TEST_F(DeviceAreaProgramTest, TheWindowClosesWhileTheMediaSettingsRun)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    WriteConfig("Unknown Camera");
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    ASSERT_TRUE(WaitFor([this] { return Screen().HasWindow("系统设置"); }, 30s));
    Close(lectern);
}

// A first start without devices: the media settings open by themselves, the
// teacher saves the virtual devices they offer, and the meter moves at once.
TEST_F(DeviceAreaProgramTest, TheMeterFollowsTheMicrophoneChosenInTheMediaSettings)
{
    ASSERT_FALSE(MainWindowIsThere()) << "another recorder of this user is running";
    WriteConfig("", "");
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({LECTERN_PROGRAM}, Environment()));
    std::string dialog;
    ASSERT_TRUE(WaitFor(
        [&] { return !(dialog = Screen().WindowId("系统设置")).empty() && Screen().PlaceOf(dialog).viewable; }, 30s))
        << "the media settings after start";
    // Its lists offer the virtual devices first; "保存" stands at the
    // dialog's bottom right, (width - 216, height - 43)-(width - 123, height - 12).
    const CXScreen::Place place = Screen().PlaceOf(dialog);
    ASSERT_EQ(Screen().Run({"xdotool", "mousemove", "--sync", std::to_string(place.x + place.width - 170),
                            std::to_string(place.y + place.height - 28)}),
              0);
    ASSERT_EQ(Screen().Run({"xdotool", "click", "1"}), 0);
    ASSERT_TRUE(WaitFor([&] { return !Screen().HasWindow("系统设置"); }, 10s)) << "保存 closes the dialog";
    ASSERT_TRUE(WaitFor(
        [&] { return Log().find("Set Media: V--Virtual Camera, A--Virtual Microphone.") != std::string::npos; }, 10s))
        << Log();
    const QPoint origin = MainWindowOrigin();
    EXPECT_TRUE(WaitFor([&] { return GreenMeterPixels(Grab(), origin) > 10; }, 20s))
        << "the level meter shows the microphone chosen just now";
    SaveScreenshot("lectern-meter-after-media-settings.png");
    Close(lectern);
}

} // namespace
