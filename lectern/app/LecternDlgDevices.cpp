// The main window's side of its device area (CDeviceArea): the steps the
// area asks of the window, which the window logs as its own and tests
// replace.

#include "lectern/app/LecternDlg.h"
#include "lectern/core/LecternGlobals.h"

#include <glog/logging.h>

void CLecternDlg::CheckMediaStatus(BOOL prompt)
{
    LOG(INFO) << "CLecternDlg::CheckMediaStatus";
    m_devices.CheckMediaStatus(prompt);
}

int CLecternDlg::RecordPreview()
{
    LOG(INFO) << "CLecternDlg::RecordPreview";
    return m_devices.StartPreview();
}

void CLecternDlg::StartLevelTimer()
{
    m_devices.StartLevelTimer();
}

void CLecternDlg::StopLevelTimer()
{
    m_devices.StopLevelTimer();
}

void CLecternDlg::OnRecorderDeviceError()
{
    m_devices.OnRecorderDeviceError();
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
