#pragma once

#include "lectern/app/CaptureDeviceNames.h"

#include "framework/window/WindowTypes.h"

class CMediaSettingDlg;

// What the device area asks of the main window: the capture devices there
// are, running the media settings dialog, the recorder control's preview and
// audio level, stopping a recording whose device went away, and the device
// check and preview steps themselves. Tests of the window replace these.
class IDeviceAreaHost
{
public:
    virtual ~IDeviceAreaHost() = default;
    virtual CaptureDeviceNames ListCaptureDevices() = 0;
    // Runs the dialog modally; IDOK when it saved.
    virtual INT_PTR RunMediaSettingDlg(CMediaSettingDlg& dialog) = 0;
    // Stops the recorder control's preview, hands it the chosen devices and
    // starts it again: 0 when it runs.
    virtual long RestartPreview() = 0;
    virtual long ReadAudioLevel() = 0;
    // Stops the recording; error 1 when a failure forced the stop.
    virtual int RecordStop(int error) = 0;
    // The device check (CDeviceArea::CheckMediaStatus) and the camera's
    // preview (CDeviceArea::StartPreview; 1 when it runs), which the window
    // logs as its own steps.
    virtual void CheckMediaStatus(BOOL prompt) = 0;
    virtual int RecordPreview() = 0;
};
