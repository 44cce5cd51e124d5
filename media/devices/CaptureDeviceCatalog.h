#pragma once

#include "media/devices/CaptureDevice.h"
#include "media/devices/DeviceRecords.h"

#include <optional>
#include <string>
#include <vector>

class IDeviceProbe;

// The cameras and microphones of the computer, each friendly name mapped to
// the input that records it. The recorder program's device choosers and the
// recorder control both list through this class, so a name the user picked
// is a name the control accepts.
//
// Rules: cameras are the V4L2 nodes that capture video (a camera's metadata
// node is skipped), named by their card name; microphones are the PulseAudio
// sources that are not the monitor of an output, named by their description,
// or, when no PulseAudio server answers, the ALSA capture devices of the
// sound cards ("hw:CARD=..." hints that are not output only, opened through
// ALSA's plug layer), named by the first line of their description. A device without a name adds nothing;
// order is kept and duplicate names stay. With fake capture on, a virtual
// camera and a virtual microphone (lavfi test sources) are appended.
class CCaptureDeviceCatalog
{
public:
    // "1" turns the virtual devices on.
    static constexpr const char* FAKE_CAPTURE_VARIABLE = "TAVRO_FAKE_CAPTURE";
    static constexpr const char* VIRTUAL_CAMERA_NAME = "Virtual Camera";
    static constexpr const char* VIRTUAL_MICROPHONE_NAME = "Virtual Microphone";

    enum class EFakeDevices
    {
        Off,
        On
    };

    // Lists through probe.
    static CCaptureDeviceCatalog Enumerate(IDeviceProbe& probe, EFakeDevices fakes);
    // Lists the system's devices, with the virtual ones when the environment
    // asks for them.
    static CCaptureDeviceCatalog EnumerateSystem();
    // A catalog of given devices (both categories listed).
    static CCaptureDeviceCatalog FromLists(std::vector<CaptureDevice> cameras, std::vector<CaptureDevice> microphones);

    static EFakeDevices FakeDevicesFromEnvironment();
    static CaptureDevice VirtualCamera();
    static CaptureDevice VirtualMicrophone();

    static std::vector<CaptureDevice> CamerasFrom(const std::vector<V4l2NodeRecord>& nodes);
    static std::vector<CaptureDevice> PulseMicrophonesFrom(const std::vector<PulseSourceRecord>& sources);
    static std::vector<CaptureDevice> AlsaMicrophonesFrom(const std::vector<AlsaHintRecord>& hints);

    // False when that category could not be listed at all (its list then
    // holds at most the virtual device).
    bool CamerasListed() const { return m_camerasListed; }
    bool MicrophonesListed() const { return m_microphonesListed; }
    const std::vector<CaptureDevice>& Cameras() const { return m_cameras; }
    const std::vector<CaptureDevice>& Microphones() const { return m_microphones; }

    // The first device with exactly that name.
    std::optional<CaptureDevice> FindCamera(const std::string& name) const;
    std::optional<CaptureDevice> FindMicrophone(const std::string& name) const;

private:
    std::vector<CaptureDevice> m_cameras;
    std::vector<CaptureDevice> m_microphones;
    bool m_camerasListed = false;
    bool m_microphonesListed = false;
};
