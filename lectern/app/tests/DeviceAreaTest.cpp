#include "lectern/app/LecternDlg.h"
#include "lectern/app/tests/DeviceAreaFixture.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"

#include "framework/system/DeviceMonitor.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>

using ::testing::ElementsAre;

namespace {

TEST(DeviceAreaMeterTest, LevelsMapOntoTheMeterWithoutClampAndThePeakFallsByOne)
{
    for (const auto& [level, value] :
         std::vector<std::pair<long, int>>{{0, 0}, {17500, 38}, {35000, 76}, {40000, 86}, {459, 0}, {461, 1}}) {
        EXPECT_EQ(CLecternDlg::MeterValue(level), value) << level;
    }
    // A loud start, then silence: the peak holds the loudest value and sinks
    // by one a tick; from then on a silent microphone alternates 0 and -1.
    int peak = 0;
    std::vector<int> peaks;
    for (const int value : {10, 38, 20, 36, 0, 0}) {
        peak = CLecternDlg::NextPeak(value, peak);
        peaks.push_back(peak);
    }
    EXPECT_THAT(peaks, ElementsAre(10, 38, 37, 36, 35, 34));
    peak = 0;
    peaks.clear();
    for (int tick = 0; tick < 4; ++tick) {
        peak = CLecternDlg::NextPeak(0, peak);
        peaks.push_back(peak);
    }
    EXPECT_THAT(peaks, ElementsAre(-1, 0, -1, 0));
}

TEST_F(DeviceAreaTest, CheckMediaStatusComparesNamesByteForByteAndShowsTheButtonOnlyOnceInitialised)
{
    struct Case
    {
        const char* name;
        const char* camera;
        const char* microphone;
        int initDone;
        bool cameraFound;
        bool micFound;
        bool buttonShown;
        const char* selectedCamera;
    };
    const std::vector<Case> cases = {
        {"both present", "Virtual Camera", "Virtual Microphone", 1, true, true, true, "Virtual Camera"},
        {"not initialised yet", "Virtual Camera", "Virtual Microphone", 0, true, true, false, "Virtual Camera"},
        {"camera in other case", "virtual camera", "Virtual Microphone", 1, false, true, false, "Virtual Camera"},
        {"unknown camera", "Other Camera", "Virtual Microphone", 1, false, true, false, ""},
        {"no camera set", "", "Virtual Microphone", 1, false, true, false, "USB Camera"},
        {"unknown microphone", "USB Camera", "Nothing", 1, true, false, false, "USB Camera"},
    };
    CDeviceAreaDlg dialog;
    Open(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VideoDev = c.camera;
        g_AudioDev = c.microphone;
        dialog.m_pRecordButton->ShowWindow(SW_HIDE);
        dialog.m_bInitDone = c.initDone;
        dialog.CheckMediaStatus(FALSE);
        EXPECT_EQ(dialog.m_bCameraFound != 0, c.cameraFound);
        EXPECT_EQ(dialog.m_bMicFound != 0, c.micFound);
        EXPECT_EQ(dialog.m_pRecordButton->IsWindowVisible() != FALSE, c.buttonShown);
        EXPECT_EQ(Shown(dialog.m_pCameraStatus), c.cameraFound ? "已接入" : "未接入");
        EXPECT_EQ(Shown(dialog.m_pMicStatus), c.micFound ? "已接入" : "未接入");
        EXPECT_EQ(dialog.m_comboVideo.GetCount(), 2);
        EXPECT_EQ(dialog.m_comboVideo.GetCurSel() < 0 ? std::string() : dialog.m_comboVideo.GetWindowText(),
                  c.selectedCamera);
    }
    EXPECT_EQ(dialog.Count("media"), 0) << "no prompt";
    dialog.DestroyWindow();
}

TEST_F(DeviceAreaTest, AMissingDevicePromptsOnceAndRefreshesAnOpenDialogInstead)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    g_AudioDev = "Unplugged Microphone";
    // The dialog saves the choices it offers: the present devices.
    dialog.m_media = [](CMediaSettingDlg& media) {
        media.m_strVideoDev = "USB Camera";
        media.m_strAudioDev = "Virtual Microphone";
        return IDOK;
    };
    dialog.CheckMediaStatus(TRUE);
    EXPECT_EQ(dialog.Count("media"), 1);
    EXPECT_EQ(g_VideoDev, "USB Camera");
    EXPECT_EQ(g_AudioDev, "Virtual Microphone");
    EXPECT_EQ(dialog.Count("preview USB Camera|Virtual Microphone"), 1);
    EXPECT_TRUE(dialog.m_bCameraFound && dialog.m_bMicFound);
    EXPECT_TRUE(dialog.m_pRecordButton->IsWindowVisible());
    EXPECT_EQ(dialog.m_pMediaSettingDlg, nullptr) << "deleted after use";

    // A device goes while the dialog is open: the open dialog re-reads its
    // lists (at once and on the posted message), no second dialog runs.
    g_AudioDev = "Unplugged Microphone";
    dialog.m_journal.clear();
    dialog.m_media = [&dialog](CMediaSettingDlg& media) {
        EXPECT_TRUE(media.Create(CMediaSettingDlg::IDD, &dialog));
        dialog.m_journal.clear();
        dialog.CheckMediaStatus(TRUE);
        EXPECT_THAT(dialog.m_journal, ElementsAre("list", "list")) << "the check's listing and the dialog's";
        PumpUntil([&dialog] { return dialog.Count("list") == 3; });
        EXPECT_EQ(dialog.Count("list"), 3) << "WM_REFRESH_DEVICES re-reads the dialog's lists";
        return IDCANCEL;
    };
    dialog.CheckMediaStatus(TRUE);
    EXPECT_EQ(dialog.Count("media"), 0) << "the journal was cleared inside the first dialog";
    EXPECT_FALSE(dialog.m_pRecordButton->IsWindowVisible());
    dialog.DestroyWindow();
}

TEST_F(DeviceAreaTest, ALostDeviceStopsARunningRecordingOnceButNotAPausedOne)
{
    struct Case
    {
        int state;
        int stops;
    };
    for (const Case& c : {Case{RS_RECORDING, 1}, Case{RS_PAUSED, 0}, Case{RS_COUNTDOWN, 0}, Case{RS_IDLE, 0}}) {
        SCOPED_TRACE(c.state);
        CDeviceAreaDlg dialog;
        Open(dialog);
        g_state = c.state;
        dialog.m_devices.video.clear();
        dialog.CheckMediaStatus(FALSE);
        EXPECT_EQ(dialog.Count("stop 1"), c.stops);
        EXPECT_EQ(dialog.m_journal.size(), 1u + c.stops) << "only the listing besides";
        g_state = RS_IDLE;
        dialog.DestroyWindow();
    }
}

TEST_F(DeviceAreaTest, ChoosingACameraRestartsThePreviewAndChoosingAMicrophoneOnlyTheLevelTimer)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    auto choose = [&dialog](CSkinComboBox& combo, UINT id, const std::string& name) {
        combo.SelectString(-1, name);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    };
    choose(dialog.m_comboVideo, CLecternDlg::IDC_VIDEO_COMBO, "USB Camera");
    EXPECT_EQ(g_VideoDev, "USB Camera");
    EXPECT_THAT(dialog.m_journal, ElementsAre("list", "preview USB Camera|Virtual Microphone"));
    // The same camera again changes nothing.
    choose(dialog.m_comboVideo, CLecternDlg::IDC_VIDEO_COMBO, "USB Camera");
    EXPECT_EQ(dialog.m_journal.size(), 2u);

    dialog.m_devices.audio.push_back("Headset");
    dialog.CheckMediaStatus(FALSE);
    dialog.m_journal.clear();
    dialog.m_level = 35000;
    dialog.m_meter.SetLevels(50, 50);
    choose(dialog.m_comboAudio, CLecternDlg::IDC_AUDIO_COMBO, "Headset");
    EXPECT_EQ(g_AudioDev, "Headset");
    EXPECT_THAT(dialog.m_journal, ElementsAre("list")) << "no preview restart";
    EXPECT_EQ(dialog.m_meter.GetCurrentLevel(), 0) << "the level timer was stopped";
    EXPECT_TRUE(PumpUntil([&dialog] { return dialog.m_meter.GetCurrentLevel() == 76; }, 2000)) << "and runs again";
    EXPECT_EQ(dialog.m_meter.GetPeakLevel(), 76);
    dialog.DestroyWindow();
}

TEST_F(DeviceAreaTest, ThePreviewNeedsACameraName)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    g_VideoDev.clear();
    EXPECT_EQ(dialog.RecordPreview(), 0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("提示|未选择设备，请去设置菜单中选择设备设备"));
    EXPECT_TRUE(dialog.m_journal.empty()) << "the control is not touched";
    g_VideoDev = "Virtual Camera";
    dialog.m_previewResult = 5;
    EXPECT_EQ(dialog.RecordPreview(), 0) << "the control refused";
    dialog.m_previewResult = 0;
    EXPECT_EQ(dialog.RecordPreview(), 1);
    dialog.DestroyWindow();
}

TEST_F(DeviceAreaTest, AnArrivalIsCheckedAfterASecondWithoutBlockingAndARemovalIsOnlyLogged)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    DeviceBroadcast broadcast;
    broadcast.DeviceType = CDeviceMonitor::DEVICE_TYPE_INTERFACE;
    broadcast.Subsystem = "video4linux";
    DeviceBroadcast other;
    other.DeviceType = 3;
    EXPECT_EQ(dialog.SendMessage(WM_DEVICECHANGE, CDeviceMonitor::DEVICE_REMOVE_COMPLETE,
                                 reinterpret_cast<LPARAM>(&broadcast)),
              TRUE);
    EXPECT_EQ(dialog.SendMessage(WM_DEVICECHANGE, CDeviceMonitor::DEVICE_ARRIVAL, reinterpret_cast<LPARAM>(&other)),
              TRUE);
    EXPECT_EQ(dialog.SendMessage(WM_DEVICECHANGE, 0x0007, reinterpret_cast<LPARAM>(&broadcast)), TRUE);
    PumpFor(1300);
    EXPECT_TRUE(dialog.m_journal.empty());

    dialog.m_devices.video.push_back("New Camera");
    QElapsedTimer clock;
    clock.start();
    dialog.SendMessage(WM_DEVICECHANGE, CDeviceMonitor::DEVICE_ARRIVAL, reinterpret_cast<LPARAM>(&broadcast));
    EXPECT_LT(clock.elapsed(), 500) << "no wait on the GUI thread";
    EXPECT_TRUE(dialog.m_journal.empty());
    EXPECT_TRUE(PumpUntil([&dialog] { return dialog.Count("list") == 1; }, 3000));
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_EQ(dialog.m_comboVideo.GetCount(), 3);
    PumpFor(1200);
    EXPECT_EQ(dialog.Count("list"), 1) << "one check per arrival";
    dialog.DestroyWindow();
}

TEST_F(DeviceAreaTest, TheRecordButtonKeepsItsPlaceAndFollowsTheMinimisedWindow)
{
    CDeviceAreaDlg dialog;
    Open(dialog);
    dialog.CheckMediaStatus(FALSE);
    dialog.m_bInitDone = 1;
    dialog.CheckMediaStatus(FALSE);
    ASSERT_TRUE(dialog.m_pRecordButton->IsWindowVisible());
    auto expectPlace = [&dialog] {
        POINT origin{0, 0};
        dialog.ClientToScreen(&origin);
        CRect button;
        dialog.m_pRecordButton->GetWindowRect(&button);
        EXPECT_EQ(button, CRect(origin.x + 250, origin.y + 400, origin.x + 346, origin.y + 496));
    };
    expectPlace();
    dialog.MoveWindow(40, 30, CLecternDlg::WIDTH, CLecternDlg::HEIGHT);
    expectPlace();
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_FALSE(dialog.m_pRecordButton->IsWindowVisible());
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(dialog.m_pRecordButton->IsWindowVisible());
    dialog.DestroyWindow();
}

} // namespace
