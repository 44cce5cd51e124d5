// The device area on the test's X server: a camera that arrives while the
// program runs is found about a second after the device notice, and the
// record button then appears on the screen.
#include "lectern/app/tests/DeviceAreaFixture.h"

#include "framework/system/DeviceMonitor.h"

#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace {

// The window layer's test support draws off-screen unless told otherwise;
// these windows are the X server's only with Qt's X11 platform.
// The fixture hides DISPLAY from the program's own X uses (hotkeys), so the
// X server's name is taken before.
const std::string g_display = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return std::string();
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return std::string(display);
}();

class DeviceAreaX11Test : public DeviceAreaTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(g_display.empty()) << "needs the X server that test.sh starts";
        DeviceAreaTest::SetUp();
    }
    // Whether the X server shows a window (mapped, with all its ancestors).
    bool ViewableOnX(CWnd& window) const
    {
        return CXScreen(g_display).PlaceOf(std::to_string(window.GetWidget()->winId())).viewable;
    }
};

TEST_F(DeviceAreaX11Test, ACameraThatArrivesIsFoundAfterASecondAndBringsTheRecordButton)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    // The chosen camera is not plugged in.
    g_VideoDev = "Arriving Camera";
    dialog.m_bInitDone = 1;
    dialog.CheckMediaStatus(FALSE);
    ASSERT_EQ(Shown(dialog.m_pCameraStatus), CLecternDlg::DEVICE_MISSING);
    EXPECT_EQ(Shown(dialog.m_pMicStatus), CLecternDlg::DEVICE_PRESENT);
    PumpFor(300);
    EXPECT_FALSE(ViewableOnX(*dialog.m_pRecordButton));

    // The camera is plugged in; the device monitor's notice reaches the window.
    dialog.m_devices = {{"Virtual Camera", "USB Camera", "Arriving Camera"}, {"Virtual Microphone"}};
    dialog.m_journal.clear();
    DeviceBroadcast arrival;
    arrival.DeviceType = CDeviceMonitor::DEVICE_TYPE_INTERFACE;
    arrival.Subsystem = "video4linux";
    QElapsedTimer clock;
    clock.start();
    dialog.SendMessage(WM_DEVICECHANGE, CDeviceMonitor::DEVICE_ARRIVAL, reinterpret_cast<LPARAM>(&arrival));
    ASSERT_TRUE(PumpUntil([&dialog] { return dialog.Count("list") == 1; }, 3000));
    EXPECT_GE(clock.elapsed(), 950) << "the check waits for the device to settle";
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(dialog.m_comboVideo.GetCount(), 3);
    EXPECT_EQ(dialog.m_comboVideo.GetWindowText(), "Arriving Camera");
    EXPECT_EQ(Shown(dialog.m_pCameraStatus), CLecternDlg::DEVICE_PRESENT);
    EXPECT_TRUE(PumpUntil([&] { return ViewableOnX(*dialog.m_pRecordButton); }, 3000))
        << "the record button is on the screen";
    dialog.DestroyWindow();
}

} // namespace
