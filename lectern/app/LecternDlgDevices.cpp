// The device area of the main window: the camera preview, the device
// choosers with their status texts, the level meter, the record button, the
// device notices and the media settings dialog.

#include "lectern/app/CountdownDlg.h"
#include "lectern/app/DockDlg.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/MediaSettingDlg.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/MessageBoxDlg.h"
#include "skin/RecordButtonDlg.h"

#include "framework/gfx/Pen.h"
#include "framework/system/DeviceMonitor.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <cmath>

namespace {

constexpr UINT STATIC_ID = 0xFFFF;
const CRect DEVICE_LABELS_RECT(33, 570, 100, 640);
const CRect CAMERA_STATUS_RECT(528, 573, 568, 597);
const CRect MIC_STATUS_RECT(528, 614, 568, 638);
const CRect EAR_ICON_RECT(531, 648, 568, 669);
const CRect PREVIEW_RECT(9, 81, 9 + 577, 81 + 434);
constexpr int COMBO_FIELD_HEIGHT = 23;
constexpr int COMBO_ITEM_HEIGHT = 22;
constexpr COLORREF COMBO_EDIT_COLOUR = 0xF0F0F0;
constexpr COLORREF LINE_COLOUR = RGB(0xD3, 0xD3, 0xD3);
constexpr COLORREF BORDER_COLOUR = RGB(0x29, 0x30, 0x36);
// The translucent dark frame around the preview (alpha 0x1E over the white face).
constexpr COLORREF PREVIEW_FRAME_COLOUR = RGB(229, 229, 229);

std::string ImageUrl(const std::string& exeDir, const char* name)
{
    return "file://" + markup::MarkupEscape(exeDir) + "/images/" + name;
}

std::string DeviceLabelsMarkup(const std::string& exeDir)
{
    return "<StackPanel Orientation='Horizontal' >\t<Grid>\t\t<Grid.ColumnDefinitions>\t\t\t<ColumnDefinition/>\t\t\t"
           "<ColumnDefinition/>\t\t</Grid.ColumnDefinitions>\t\t<Grid.RowDefinitions>\t\t\t<RowDefinition/>\t\t\t"
           "<RowDefinition/>\t\t</Grid.RowDefinitions>\t\t\t<Image Grid.Column='0' Grid.Row='0' Source='" +
           ImageUrl(exeDir, "camera_ico.png") +
           "' Width='15' Height='17' Margin='2,-5,0,0'/>\t\t\t<Image Grid.Column='0' Grid.Row='2' Source='" +
           ImageUrl(exeDir, "mic_ico.png") +
           "'    Width='15' Height='17' Margin='2,7,0,0'/>\t\t\t<TextBlock   Grid.Column='2' Grid.Row='0'  "
           "Foreground='#888888'  FontFamily='Microsoft YaHei' FontSize='12'  Margin='11,6,0,0'>摄像头</TextBlock>"
           "\t\t\t<TextBlock   Grid.Column='2' Grid.Row='1'  Foreground='#888888'  FontFamily='Microsoft YaHei' "
           "FontSize='12'  Margin='11,12,0,0'>麦克风</TextBlock>\t</Grid></StackPanel>";
}

std::string StatusMarkup(bool present)
{
    return std::string("<TextBlock  VerticalAlignment='Center' Foreground='#888888' TextAlignment='Center'\t"
                       "FontSize='12'  FontFamily='Microsoft YaHei'>") +
           (present ? CLecternDlg::DEVICE_PRESENT : CLecternDlg::DEVICE_MISSING) + "</TextBlock>";
}

std::unique_ptr<CMarkupStatic> MakeStatic(CWnd* parent, const CRect& rect, const std::string& markup)
{
    auto control = std::make_unique<CMarkupStatic>();
    if (!control->Create("", WS_CHILD | WS_VISIBLE, rect, parent, STATIC_ID))
        return control;
    if (!markup.empty())
        control->SetMarkupText(markup);
    return control;
}

} // namespace

// ------------------------------------------------------------ building

void CLecternDlg::CreateDeviceAreaWindows()
{
    m_pDeviceLabels = MakeStatic(this, DEVICE_LABELS_RECT, DeviceLabelsMarkup(m_strExeDir));
    m_pCameraStatus = MakeStatic(this, CAMERA_STATUS_RECT, "");
    m_pMicStatus = MakeStatic(this, MIC_STATUS_RECT, "");
    m_pEarIcon = MakeStatic(this, EAR_ICON_RECT,
                            "<Image Source='" + ImageUrl(m_strExeDir, "ear_ico.png") + "' Width='26' Height='21'/>");
    SkinDeviceCombo(m_comboVideo);
    SkinDeviceCombo(m_comboAudio);
    CreateRecordButton();
}

void CLecternDlg::SkinDeviceCombo(CSkinComboBox& combo)
{
    if (combo.GetSafeHwnd() == nullptr)
        return;
    combo.SetStandardPictures("ComboBox");
    combo.SetItemHeight(-1, COMBO_FIELD_HEIGHT);
    combo.SetListItemHeight(COMBO_ITEM_HEIGHT);
    if (combo.m_edit.GetSafeHwnd() != nullptr) {
        combo.m_edit.SendMessage(EM_SETREADONLY, TRUE, 0);
        combo.m_edit.SetBackColour(COMBO_EDIT_COLOUR);
        combo.m_edit.Invalidate();
    }
}

void CLecternDlg::CreateRecordButton()
{
    CRecordButtonDlg::RegisterTemplate();
    m_pRecordButton = std::make_unique<CRecordButtonDlg>(this);
    if (!m_pRecordButton->Create(this)) {
        LOG(WARNING) << "The record button cannot be made.";
        m_pRecordButton.reset();
        return;
    }
    m_pRecordButton->SetNotify(WM_SHOW_COURSE_SETTING, 0, 0);
    OnMove();
}

void CLecternDlg::ShowRecordButtonWhenReady()
{
    if (m_bCameraFound && m_bMicFound && m_pRecordButton)
        RevealRecordButton();
}

void CLecternDlg::RevealRecordButton()
{
    m_pRecordButton->ShowWindow(SW_SHOWNA);
    LOG(INFO) << "The record button shows.";
}

void CLecternDlg::ShowDeviceStatus(CMarkupStatic* status, bool present)
{
    if (status == nullptr || status->GetSafeHwnd() == nullptr)
        return;
    status->ShowWindow(SW_HIDE);
    status->SetMarkupText(StatusMarkup(present));
    status->ShowWindow(SW_SHOW);
}

void CLecternDlg::DeleteDeviceAreaWindows()
{
    // A media settings dialog still running modally (the window closes from
    // outside meanwhile) is ended; its caller deletes it when its loop returns.
    if (m_pMediaSettingDlg && m_pMediaSettingDlg->IsModalLoopRunning())
        m_pMediaSettingDlg->EndDialog(IDCANCEL);
    else
        m_pMediaSettingDlg.reset();
    m_pRecordButton.reset();
    m_pDockDlg.reset();
    m_pCountdownDlg.reset();
    m_pCameraStatus.reset();
    m_pMicStatus.reset();
    m_pDeviceLabels.reset();
    m_pEarIcon.reset();
}

void CLecternDlg::DrawDeviceAreaLines(CDC* dc)
{
    CDCStateGuard guard(*dc);
    const CPen line(PS_SOLID, 1, LINE_COLOUR);
    dc->SelectObject(&line);
    dc->MoveTo(598, 50);
    dc->LineTo(598, 699);
    dc->MoveTo(1, 550);
    dc->LineTo(597, 550);
    const CBrush hollow = CBrush::Hollow();
    dc->SelectObject(&hollow);
    const CPen border(PS_SOLID, 1, BORDER_COLOUR);
    dc->SelectObject(&border);
    dc->Rectangle(0, 0, 900, 700);
    // Two pixels around the preview, one pixel outside it.
    const CBrush frame(PREVIEW_FRAME_COLOUR);
    CRect around = PREVIEW_RECT;
    around.InflateRect(2, 2);
    dc->FrameRect(around, &frame);
    around.DeflateRect(1, 1);
    dc->FrameRect(around, &frame);
}

// ------------------------------------------------------------ messages

std::optional<LRESULT> CLecternDlg::HandleDeviceAreaMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return std::nullopt;
    case WM_MOVE:
        OnMove();
        return std::nullopt;
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return std::nullopt;
        if (LOWORD(wParam) == IDC_VIDEO_COMBO) {
            OnCbnSelchangeVideoDevice();
            return 0;
        }
        if (LOWORD(wParam) == IDC_AUDIO_COMBO) {
            OnCbnSelchangeAudioDevice();
            return 0;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void CLecternDlg::OnTimer(UINT id)
{
    switch (id) {
    case TIMER_RECORD_CLOCK:
        ++m_nElapsedSeconds;
        if (m_pDockDlg)
            m_pDockDlg->SetElapsedSeconds(m_nElapsedSeconds);
        break;
    case TIMER_AUDIO_LEVEL:
        OnAudioLevelTick();
        break;
    case TIMER_DEVICE_ARRIVAL:
        // The wait after a device came: one tick.
        KillTimer(TIMER_DEVICE_ARRIVAL);
        CheckMediaStatus(TRUE);
        break;
    default:
        break;
    }
}

int CLecternDlg::MeterValue(long level)
{
    return static_cast<int>(std::trunc(static_cast<double>(level) / FULL_SCALE_LEVEL * METER_RANGE));
}

int CLecternDlg::NextPeak(int value, int peak)
{
    return value > peak ? value : peak - 1;
}

void CLecternDlg::OnAudioLevelTick()
{
    const int value = MeterValue(ReadAudioLevel());
    m_meter.SetLevels(value, NextPeak(value, m_meter.GetPeakLevel()));
    m_meter.Invalidate(TRUE);
}

void CLecternDlg::OnMove()
{
    if (!m_pRecordButton || m_pRecordButton->GetSafeHwnd() == nullptr)
        return;
    POINT origin{0, 0};
    ClientToScreen(&origin);
    m_pRecordButton->MoveWindow(origin.x + RECORD_BUTTON_X, origin.y + RECORD_BUTTON_Y, RECORD_BUTTON_SIZE,
                                RECORD_BUTTON_SIZE, TRUE);
}

void CLecternDlg::OnDeviceChange(WPARAM event, LPARAM data)
{
    if (event != CDeviceMonitor::DEVICE_ARRIVAL && event != CDeviceMonitor::DEVICE_REMOVE_COMPLETE)
        return;
    const auto* broadcast = reinterpret_cast<const DeviceBroadcast*>(data);
    if (broadcast == nullptr || broadcast->DeviceType != CDeviceMonitor::DEVICE_TYPE_INTERFACE)
        return;
    if (event == CDeviceMonitor::DEVICE_REMOVE_COMPLETE) {
        LOG(INFO) << "USB Device Removed.";
        return;
    }
    LOG(INFO) << "USB Device Added.";
    // The new device needs a moment before it can be listed; the window
    // keeps running meanwhile.
    SetTimer(TIMER_DEVICE_ARRIVAL, DEVICE_ARRIVAL_WAIT_MS);
}

void CLecternDlg::OnRecorderDeviceError()
{
    LOG(ERROR) << "Camera or Mic device error.";
    StopLevelTimer();
    CheckMediaStatus(TRUE);
    if (m_bCameraFound && m_bMicFound && !g_AudioDev.empty())
        SetTimer(TIMER_AUDIO_LEVEL, AUDIO_LEVEL_MS);
}

void CLecternDlg::OnCbnSelchangeVideoDevice()
{
    const int index = m_comboVideo.GetCurSel();
    if (index < 0)
        return;
    std::string name;
    m_comboVideo.GetLBText(index, name);
    if (name == g_VideoDev)
        return;
    g_VideoDev = name;
    CheckMediaStatus(FALSE);
    if (m_bCameraFound)
        RecordPreview();
}

void CLecternDlg::OnCbnSelchangeAudioDevice()
{
    const int index = m_comboAudio.GetCurSel();
    if (index < 0)
        return;
    std::string name;
    m_comboAudio.GetLBText(index, name);
    if (name == g_AudioDev)
        return;
    StopLevelTimer();
    g_AudioDev = name;
    CheckMediaStatus(FALSE);
    StartLevelTimer();
}

// ------------------------------------------------------------ checks

void CLecternDlg::StartLevelTimer()
{
    if (!g_AudioDev.empty())
        SetTimer(TIMER_AUDIO_LEVEL, AUDIO_LEVEL_MS);
}

void CLecternDlg::StopLevelTimer()
{
    KillTimer(TIMER_AUDIO_LEVEL);
    if (m_meter.GetSafeHwnd() == nullptr)
        return;
    m_meter.SetLevels(0, 0);
    m_meter.Invalidate(TRUE);
}

CaptureDeviceNames CLecternDlg::ListCaptureDevices()
{
    return CaptureDeviceNames::List();
}

INT_PTR CLecternDlg::RunMediaSettingDlg(CMediaSettingDlg& dialog)
{
    return dialog.DoModal();
}

long CLecternDlg::RestartPreview()
{
    m_recorder.StopPreview();
    m_recorder.SetDevices(g_VideoDev, g_AudioDev);
    return m_recorder.StartPreview();
}

long CLecternDlg::ReadAudioLevel()
{
    return m_recorder.GetAudioLevel();
}

int CLecternDlg::RecordStop(int error)
{
    return m_sequence->RecordStop(error);
}

void CLecternDlg::CheckMediaStatus(BOOL prompt)
{
    LOG(INFO) << "CLecternDlg::CheckMediaStatus";
    m_comboVideo.ResetContent();
    m_comboAudio.ResetContent();
    const CaptureDeviceNames names = ListCaptureDevices();
    m_bCameraFound = 0;
    m_bMicFound = 0;
    // Byte for byte: a name differing only in case is selected below but
    // counts as missing.
    for (const std::string& name : names.video) {
        m_comboVideo.AddString(name);
        if (name == g_VideoDev)
            m_bCameraFound = 1;
    }
    for (const std::string& name : names.audio) {
        m_comboAudio.AddString(name);
        if (name == g_AudioDev)
            m_bMicFound = 1;
    }
    const bool dialogOpen = m_pMediaSettingDlg && m_pMediaSettingDlg->GetSafeHwnd() != nullptr;
    if (dialogOpen)
        m_pMediaSettingDlg->RefreshComboData();

    if (m_bCameraFound && m_bMicFound) {
        if (m_bInitDone == 1 && m_pRecordButton)
            RevealRecordButton();
        if (dialogOpen)
            m_pMediaSettingDlg->SetFocus();
    } else {
        if (m_pRecordButton)
            m_pRecordButton->ShowWindow(SW_HIDE);
        if (g_state == RS_RECORDING)
            RecordStop(TRUE);
    }

    for (const auto& [combo, name] : {std::pair<CSkinComboBox*, const std::string*>{&m_comboVideo, &g_VideoDev},
                                      std::pair<CSkinComboBox*, const std::string*>{&m_comboAudio, &g_AudioDev}}) {
        if (name->empty())
            combo->SetCurSel(0);
        else
            combo->SelectString(0, *name);
    }
    ShowDeviceStatus(m_pCameraStatus.get(), m_bCameraFound != 0);
    ShowDeviceStatus(m_pMicStatus.get(), m_bMicFound != 0);
    LOG(INFO) << "Camera " << (m_bCameraFound ? DEVICE_PRESENT : DEVICE_MISSING) << ", microphone "
              << (m_bMicFound ? DEVICE_PRESENT : DEVICE_MISSING) << ".";

    if (!prompt || (m_bCameraFound && m_bMicFound))
        return;
    if (dialogOpen) {
        m_pMediaSettingDlg->PostMessage(WM_REFRESH_DEVICES, 0, 0);
        return;
    }
    if (!OpenMediaSettings())
        return;
    CheckMediaStatus(FALSE);
    m_comboVideo.SelectString(0, g_VideoDev);
    m_comboAudio.SelectString(0, g_AudioDev);
    StopLevelTimer();
    StartLevelTimer();
    RecordPreview();
}

int CLecternDlg::RecordPreview()
{
    LOG(INFO) << "CLecternDlg::RecordPreview";
    if (g_VideoDev.empty()) {
        CMessageBoxDlg box("提示", NO_CAMERA_TEXT, CMessageBoxDlg::LAYOUT_OK, 1, "", "", this);
        box.DoModal();
        return 0;
    }
    if (RestartPreview() != 0)
        return 0;
    if (m_bInitDone == 1) {
        if (m_pRecordButton)
            RevealRecordButton();
        if (m_pMediaSettingDlg && m_pMediaSettingDlg->GetSafeHwnd() != nullptr)
            m_pMediaSettingDlg->SetFocus();
    }
    return 1;
}

// ------------------------------------------------------------ media settings

bool CLecternDlg::OpenMediaSettings()
{
    m_pMediaSettingDlg = std::make_unique<CMediaSettingDlg>(this, [this] { return ListCaptureDevices(); });
    m_pMediaSettingDlg->m_strVideoDev = g_VideoDev;
    m_pMediaSettingDlg->m_strAudioDev = g_AudioDev;
    const bool saved = RunMediaSettingDlg(*m_pMediaSettingDlg) == IDOK;
    if (saved) {
        LOG(INFO) << "Set Media: V--" << m_pMediaSettingDlg->m_strVideoDev << ", A--"
                  << m_pMediaSettingDlg->m_strAudioDev << ".";
        g_AudioDev = m_pMediaSettingDlg->m_strAudioDev;
        g_VideoDev = m_pMediaSettingDlg->m_strVideoDev;
    }
    m_pMediaSettingDlg.reset();
    return saved;
}

void CLecternDlg::OnMediaSettingsCommand()
{
    if (m_pMediaSettingDlg)
        return;
    if (!OpenMediaSettings())
        return;
    CheckMediaStatus(FALSE);
    m_comboVideo.SelectString(0, g_VideoDev);
    m_comboAudio.SelectString(0, g_AudioDev);
    StopLevelTimer();
    StartLevelTimer();
    if (m_bCameraFound && m_bMicFound)
        RecordPreview();
}

void CLecternDlg::OpenMediaSettingsAfterStart()
{
    if ((m_bCameraFound && m_bMicFound) || m_pMediaSettingDlg)
        return;
    if (!OpenMediaSettings())
        return;
    CheckMediaStatus(FALSE);
    // The microphone may have been chosen just now: the meter follows it at
    // once, as after the settings menu's dialog.
    StopLevelTimer();
    StartLevelTimer();
    if (m_bCameraFound)
        RecordPreview();
}
