#include "lectern/app/CaptureDeviceNames.h"

#include "media/devices/CaptureDevices.h"

CaptureDeviceNames CaptureDeviceNames::List()
{
    CaptureDeviceNames names;
    CaptureDevices devices;
    devices.CreateEnumerators();
    devices.GetVideoDevices(names.video);
    devices.GetAudioDevices(names.audio);
    return names;
}
