#include "lectern/app/DeviceArea.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/MessageBoxDlg.h"

#include "framework/gfx/Pen.h"
#include "framework/system/DeviceMonitor.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <cmath>

namespace {

constexpr UINT STATIC_ID = 0xFFFF;
const RECT VIDEO_COMBO_RECT{107, 569, 107 + 412, 569 + 24};
const RECT AUDIO_COMBO_RECT{107, 609, 107 + 412, 609 + 24};
const RECT METER_RECT{58, 650, 58 + 460, 650 + 20};
// Where the template keeps the hidden button; it never shows.
const RECT TEST_BUTTON_RECT{9, 530, 9 + 75, 530 + 23};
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
           (present ? CDeviceArea::DEVICE_PRESENT : CDeviceArea::DEVICE_MISSING) + "</TextBlock>";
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

CDeviceArea::CDeviceArea(CWnd& window, IDeviceAreaHost& host, const std::string& exeDir, const int& initDone)
    : m_window(window), m_host(host), m_exeDir(exeDir), m_initDone(initDone)
{
}

// ------------------------------------------------------------ building

void CDeviceArea::CreateControls()
{
    CWnd* parent = &m_window;
    if (!m_btnTest.Create("test", WS_CHILD | BS_PUSHBUTTON, TEST_BUTTON_RECT, parent, IDC_TEST_BUTTON))
        LOG(WARNING) << "The button 1014 cannot be made.";
    const DWORD comboStyle =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_SORT | CBS_HASSTRINGS;
    if (!m_comboVideo.Create(comboStyle, VIDEO_COMBO_RECT, parent, IDC_VIDEO_COMBO))
        LOG(WARNING) << "The camera chooser cannot be made.";
    if (!m_meter.Create(WS_CHILD | WS_VISIBLE, METER_RECT, parent, IDC_METER))
        LOG(WARNING) << "The level meter cannot be made.";
    if (!m_comboAudio.Create(comboStyle, AUDIO_COMBO_RECT, parent, IDC_AUDIO_COMBO))
        LOG(WARNING) << "The microphone chooser cannot be made.";
}

void CDeviceArea::PlaceMeter()
{
    m_meter.MoveWindow(METER_RECT);
    m_meter.SetRange(0, METER_RANGE);
}

void CDeviceArea::MakeBackgroundCopy()
{
    CRect client;
    m_window.GetClientRect(&client);
    CClientDC windowDC(&m_window);
    if (!m_backDC.CreateCompatibleDC(&windowDC) || !m_backBitmap.CreateBitmap(client.Width(), client.Height())) {
        LOG(WARNING) << "No background copy for the device choosers.";
        return;
    }
    m_backDC.SelectObject(&m_backBitmap);
    m_backDC.FillSolidRect(client, BACK_COPY_COLOUR);
    for (CSkinComboBox* combo : {&m_comboVideo, &m_comboAudio}) {
        combo->m_parentBackgroundDC = &m_backDC;
        combo->m_parentBackgroundFlag = 1;
    }
}

void CDeviceArea::FillBackgroundCopy()
{
    if (m_backBitmap.IsCreated())
        m_backDC.FillSolidRect(0, 0, m_backBitmap.Width(), m_backBitmap.Height(), BACK_COPY_COLOUR);
}

void CDeviceArea::CreateWindows()
{
    MakeBackgroundCopy();
    m_pDeviceLabels = MakeStatic(&m_window, DEVICE_LABELS_RECT, DeviceLabelsMarkup(m_exeDir));
    m_pCameraStatus = MakeStatic(&m_window, CAMERA_STATUS_RECT, "");
    m_pMicStatus = MakeStatic(&m_window, MIC_STATUS_RECT, "");
    m_pEarIcon = MakeStatic(&m_window, EAR_ICON_RECT,
                            "<Image Source='" + ImageUrl(m_exeDir, "ear_ico.png") + "' Width='26' Height='21'/>");
    SkinDeviceCombo(m_comboVideo);
    SkinDeviceCombo(m_comboAudio);
    CreateRecordButton();
}

void CDeviceArea::SkinDeviceCombo(CSkinComboBox& combo)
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

void CDeviceArea::CreateRecordButton()
{
    CRecordButtonDlg::RegisterTemplate();
    m_pRecordButton = std::make_unique<CRecordButtonDlg>(&m_window);
    if (!m_pRecordButton->Create(&m_window)) {
        LOG(WARNING) << "The record button cannot be made.";
        m_pRecordButton.reset();
        return;
    }
    m_pRecordButton->SetNotify(WM_SHOW_COURSE_SETTING, 0, 0);
    OnMove();
}

void CDeviceArea::ShowRecordButtonWhenReady()
{
    if (m_bCameraFound && m_bMicFound && m_pRecordButton)
        RevealRecordButton();
}

void CDeviceArea::RevealRecordButton()
{
    m_pRecordButton->ShowWindow(SW_SHOWNA);
    LOG(INFO) << "The record button shows.";
}

void CDeviceArea::ShowDeviceStatus(CMarkupStatic* status, bool present)
{
    if (status == nullptr || status->GetSafeHwnd() == nullptr)
        return;
    status->ShowWindow(SW_HIDE);
    status->SetMarkupText(StatusMarkup(present));
    status->ShowWindow(SW_SHOW);
}

void CDeviceArea::DeleteWindows()
{
    // A media settings dialog still running modally (the window closes from
    // outside meanwhile) is ended; its caller deletes it when its loop returns.
    if (m_pMediaSettingDlg && m_pMediaSettingDlg->IsModalLoopRunning())
        m_pMediaSettingDlg->EndDialog(IDCANCEL);
    else
        m_pMediaSettingDlg.reset();
    m_pRecordButton.reset();
    m_pCameraStatus.reset();
    m_pMicStatus.reset();
    m_pDeviceLabels.reset();
    m_pEarIcon.reset();
}

void CDeviceArea::DrawLines(CDC* dc)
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

std::optional<LRESULT> CDeviceArea::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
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

void CDeviceArea::OnTimer(UINT id)
{
    switch (id) {
    case TIMER_AUDIO_LEVEL:
        OnAudioLevelTick();
        break;
    case TIMER_DEVICE_ARRIVAL:
        // The wait after a device came: one tick.
        m_window.KillTimer(TIMER_DEVICE_ARRIVAL);
        m_host.CheckMediaStatus(TRUE);
        break;
    default:
        break;
    }
}

int CDeviceArea::MeterValue(long level)
{
    return static_cast<int>(std::trunc(static_cast<double>(level) / FULL_SCALE_LEVEL * METER_RANGE));
}

int CDeviceArea::NextPeak(int value, int peak)
{
    return value > peak ? value : peak - 1;
}

void CDeviceArea::OnAudioLevelTick()
{
    const int value = MeterValue(m_host.ReadAudioLevel());
    m_meter.SetLevels(value, NextPeak(value, m_meter.GetPeakLevel()));
    m_meter.Invalidate(TRUE);
}

void CDeviceArea::OnMove()
{
    if (!m_pRecordButton || m_pRecordButton->GetSafeHwnd() == nullptr)
        return;
    POINT origin{0, 0};
    m_window.ClientToScreen(&origin);
    m_pRecordButton->MoveWindow(origin.x + RECORD_BUTTON_X, origin.y + RECORD_BUTTON_Y, RECORD_BUTTON_SIZE,
                                RECORD_BUTTON_SIZE, TRUE);
}

void CDeviceArea::OnDeviceChange(WPARAM event, LPARAM data)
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
    m_window.SetTimer(TIMER_DEVICE_ARRIVAL, DEVICE_ARRIVAL_WAIT_MS);
}

void CDeviceArea::OnRecorderDeviceError()
{
    LOG(ERROR) << "Camera or Mic device error.";
    StopLevelTimer();
    m_host.CheckMediaStatus(TRUE);
    if (m_bCameraFound && m_bMicFound && !g_AudioDev.empty())
        m_window.SetTimer(TIMER_AUDIO_LEVEL, AUDIO_LEVEL_MS);
}

std::optional<std::string> CDeviceArea::NewChoice(CSkinComboBox& combo, const std::string& current)
{
    const int index = combo.GetCurSel();
    if (index < 0)
        return std::nullopt;
    std::string name;
    combo.GetLBText(index, name);
    if (name == current)
        return std::nullopt;
    return name;
}

void CDeviceArea::OnCbnSelchangeVideoDevice()
{
    std::optional<std::string> name = NewChoice(m_comboVideo, g_VideoDev);
    if (!name)
        return;
    g_VideoDev = std::move(*name);
    m_host.CheckMediaStatus(FALSE);
    if (m_bCameraFound)
        m_host.RecordPreview();
}

void CDeviceArea::OnCbnSelchangeAudioDevice()
{
    std::optional<std::string> name = NewChoice(m_comboAudio, g_AudioDev);
    if (!name)
        return;
    StopLevelTimer();
    g_AudioDev = std::move(*name);
    m_host.CheckMediaStatus(FALSE);
    StartLevelTimer();
}

// ------------------------------------------------------------ checks

void CDeviceArea::StartLevelTimer()
{
    if (!g_AudioDev.empty())
        m_window.SetTimer(TIMER_AUDIO_LEVEL, AUDIO_LEVEL_MS);
}

void CDeviceArea::StopLevelTimer()
{
    m_window.KillTimer(TIMER_AUDIO_LEVEL);
    if (m_meter.GetSafeHwnd() == nullptr)
        return;
    m_meter.SetLevels(0, 0);
    m_meter.Invalidate(TRUE);
}

void CDeviceArea::CheckMediaStatus(BOOL prompt)
{
    m_comboVideo.ResetContent();
    m_comboAudio.ResetContent();
    const CaptureDeviceNames names = m_host.ListCaptureDevices();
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
        if (m_initDone == 1 && m_pRecordButton)
            RevealRecordButton();
        if (dialogOpen)
            m_pMediaSettingDlg->SetFocus();
    } else {
        if (m_pRecordButton)
            m_pRecordButton->ShowWindow(SW_HIDE);
        if (g_state == RS_RECORDING)
            m_host.RecordStop(TRUE);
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
    m_host.CheckMediaStatus(FALSE);
    m_comboVideo.SelectString(0, g_VideoDev);
    m_comboAudio.SelectString(0, g_AudioDev);
    StopLevelTimer();
    StartLevelTimer();
    m_host.RecordPreview();
}

int CDeviceArea::StartPreview()
{
    if (g_VideoDev.empty()) {
        CMessageBoxDlg box("提示", NO_CAMERA_TEXT, CMessageBoxDlg::LAYOUT_OK, 1, "", "", &m_window);
        box.DoModal();
        return 0;
    }
    if (m_host.RestartPreview() != 0)
        return 0;
    if (m_initDone == 1) {
        if (m_pRecordButton)
            RevealRecordButton();
        if (m_pMediaSettingDlg && m_pMediaSettingDlg->GetSafeHwnd() != nullptr)
            m_pMediaSettingDlg->SetFocus();
    }
    return 1;
}

// ------------------------------------------------------------ media settings

bool CDeviceArea::OpenMediaSettings()
{
    m_pMediaSettingDlg = std::make_unique<CMediaSettingDlg>(&m_window, [this] { return m_host.ListCaptureDevices(); });
    m_pMediaSettingDlg->m_strVideoDev = g_VideoDev;
    m_pMediaSettingDlg->m_strAudioDev = g_AudioDev;
    const bool saved = m_host.RunMediaSettingDlg(*m_pMediaSettingDlg) == IDOK;
    if (saved) {
        LOG(INFO) << "Set Media: V--" << m_pMediaSettingDlg->m_strVideoDev << ", A--"
                  << m_pMediaSettingDlg->m_strAudioDev << ".";
        g_AudioDev = m_pMediaSettingDlg->m_strAudioDev;
        g_VideoDev = m_pMediaSettingDlg->m_strVideoDev;
    }
    m_pMediaSettingDlg.reset();
    return saved;
}

void CDeviceArea::OnMediaSettingsCommand()
{
    if (m_pMediaSettingDlg)
        return;
    if (!OpenMediaSettings())
        return;
    m_host.CheckMediaStatus(FALSE);
    m_comboVideo.SelectString(0, g_VideoDev);
    m_comboAudio.SelectString(0, g_AudioDev);
    StopLevelTimer();
    StartLevelTimer();
    if (m_bCameraFound && m_bMicFound)
        m_host.RecordPreview();
}

void CDeviceArea::OpenMediaSettingsAfterStart()
{
    if ((m_bCameraFound && m_bMicFound) || m_pMediaSettingDlg)
        return;
    if (!OpenMediaSettings())
        return;
    m_host.CheckMediaStatus(FALSE);
    // The microphone may have been chosen just now: the meter follows it at
    // once, as after the settings menu's dialog.
    StopLevelTimer();
    StartLevelTimer();
    if (m_bCameraFound)
        m_host.RecordPreview();
}
