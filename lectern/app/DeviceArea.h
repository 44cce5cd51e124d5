#pragma once

#include "lectern/app/IDeviceAreaHost.h"
#include "lectern/app/MediaSettingDlg.h"
#include "skin/MarkupStatic.h"
#include "skin/ProgressCtrlWave.h"
#include "skin/RecordButtonDlg.h"
#include "skin/SkinComboBox.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/window/Button.h"

#include <memory>
#include <optional>
#include <string>

// The left pane of the main window below the preview: the camera and
// microphone choosers with their status texts, the level meter and its
// timer, the record button (shown while both chosen devices are there), the
// device notices and the media settings dialog. GUI thread only.
//
// It owns its controls, children of the main window, whose members name
// them as before (CLecternDlg::m_comboVideo is this area's m_comboVideo). It
// reaches the recorder control, the device list, the media settings dialog's
// run and the recording through IDeviceAreaHost, so the window's tests can
// replace each of them.
class CDeviceArea
{
public:
    static constexpr UINT IDC_TEST_BUTTON = 1014;
    static constexpr UINT IDC_VIDEO_COMBO = 1023;
    static constexpr UINT IDC_METER = 1024;
    static constexpr UINT IDC_AUDIO_COMBO = 1025;
    // The meter's range: GetAudioLevel's full scale maps onto 76 steps.
    static constexpr int METER_RANGE = 76;
    static constexpr double FULL_SCALE_LEVEL = 35000.0;
    static constexpr UINT TIMER_AUDIO_LEVEL = 0x3002;
    static constexpr UINT TIMER_DEVICE_ARRIVAL = 0x3003;
    static constexpr UINT AUDIO_LEVEL_MS = 200;
    static constexpr UINT DEVICE_ARRIVAL_WAIT_MS = 1000;
    static constexpr COLORREF BACK_COPY_COLOUR = 0xF9F1EA;
    static constexpr const char* DEVICE_PRESENT = "已接入";
    static constexpr const char* DEVICE_MISSING = "未接入";
    static constexpr const char* NO_CAMERA_TEXT = "未选择设备，请去设置菜单中选择设备设备";
    // The record button's place in the client area, and its size.
    static constexpr int RECORD_BUTTON_X = 250;
    static constexpr int RECORD_BUTTON_Y = 400;
    static constexpr int RECORD_BUTTON_SIZE = 96;

    // window: the main window, parent of the controls; initDone: its flag
    // that the start has ended (1), after which a found pair of devices
    // shows the record button at once.
    CDeviceArea(CWnd& window, IDeviceAreaHost& host, const std::string& exeDir, const int& initDone);
    CDeviceArea(const CDeviceArea&) = delete;
    CDeviceArea& operator=(const CDeviceArea&) = delete;

    // The level meter: the value of a level read from the recorder control
    // (truncated, not clamped), and the peak after a value.
    static int MeterValue(long level);
    static int NextPeak(int value, int peak);

    // The template's controls: the hidden button, the choosers and the meter.
    void CreateControls();
    // Places the meter and sets its range.
    void PlaceMeter();
    // The background copy, the labels and status texts, the choosers' skin
    // and the record button.
    void CreateWindows();
    // Deletes the windows CreateWindows made and ends a media settings
    // dialog still running.
    void DeleteWindows();
    // Shows the record button when both devices were found.
    void ShowRecordButtonWhenReady();
    // Fills the background copy (the window's paint).
    void FillBackgroundCopy();
    // The pane's separator lines, the window's border and the preview's frame.
    void DrawLines(CDC* dc);

    // The window's messages for the area: timers, moves, device notices and
    // the choosers' selection changes; a value when the message is answered.
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Lists the devices into the choosers, marks what is found, shows or
    // hides the record button (stopping a recording that lost a device) and,
    // with prompt, opens the media settings for a missing one.
    void CheckMediaStatus(BOOL prompt);
    // The camera's preview: a box without a camera, else the host's restart;
    // 1 when it runs.
    int StartPreview();
    void StartLevelTimer();
    void StopLevelTimer();
    // The recorder control's device-error event.
    void OnRecorderDeviceError();
    // The settings menu's 设置.
    void OnMediaSettingsCommand();
    // The start's media settings when a device is missing.
    void OpenMediaSettingsAfterStart();

    // The controls (the main window's members of the same names refer to them).
    CButton m_btnTest;
    CSkinComboBox m_comboVideo;
    CSkinComboBox m_comboAudio;
    CProgressCtrlWave m_meter;
    // A client-sized copy of the background that the choosers draw behind
    // themselves; every paint fills it.
    CDC m_backDC;
    CBitmap m_backBitmap;
    std::unique_ptr<CMarkupStatic> m_pDeviceLabels;
    std::unique_ptr<CMarkupStatic> m_pCameraStatus;
    std::unique_ptr<CMarkupStatic> m_pMicStatus;
    std::unique_ptr<CMarkupStatic> m_pEarIcon;
    std::unique_ptr<CRecordButtonDlg> m_pRecordButton;
    // The media settings dialog while it is open.
    std::unique_ptr<CMediaSettingDlg> m_pMediaSettingDlg;
    int m_bCameraFound = 0;
    int m_bMicFound = 0;

private:
    void MakeBackgroundCopy();
    void SkinDeviceCombo(CSkinComboBox& combo);
    void CreateRecordButton();
    // Shows the record button (logged: tests wait for it).
    void RevealRecordButton();
    void ShowDeviceStatus(CMarkupStatic* status, bool present);
    // Runs the media settings dialog; true when it saved (the device
    // settings then hold its choices).
    bool OpenMediaSettings();
    void OnTimer(UINT id);
    void OnAudioLevelTick();
    void OnMove();
    void OnDeviceChange(WPARAM event, LPARAM data);
    // The name chosen in a device box when it differs from the current one.
    static std::optional<std::string> NewChoice(CSkinComboBox& combo, const std::string& current);
    void OnCbnSelchangeVideoDevice();
    void OnCbnSelchangeAudioDevice();

    CWnd& m_window;
    IDeviceAreaHost& m_host;
    const std::string& m_exeDir;
    const int& m_initDone;
};
