#include "media/devices/CaptureDeviceCatalog.h"

#include "media/devices/IDeviceProbe.h"
#include "media/devices/SystemDeviceProbe.h"

#include <linux/videodev2.h>

#include <cstdlib>

namespace {

std::optional<CaptureDevice> FindByName(const std::vector<CaptureDevice>& devices, const std::string& name)
{
    for (const CaptureDevice& device : devices) {
        if (device.name == name)
            return device;
    }
    return std::nullopt;
}

bool CapturesVideo(const V4l2NodeRecord& node)
{
    // A node with device capabilities describes itself there; the driver's
    // capabilities are the union over all its nodes.
    const std::uint32_t caps = (node.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? node.deviceCaps : node.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

const char* const ALSA_CARD_PREFIX = "hw:CARD=";

} // namespace

CCaptureDeviceCatalog CCaptureDeviceCatalog::Enumerate(IDeviceProbe& probe, EFakeDevices fakes)
{
    CCaptureDeviceCatalog catalog;
    if (std::optional<std::vector<V4l2NodeRecord>> nodes = probe.VideoNodes()) {
        catalog.m_camerasListed = true;
        catalog.m_cameras = CamerasFrom(*nodes);
    }
    if (std::optional<std::vector<PulseSourceRecord>> sources = probe.PulseSources()) {
        catalog.m_microphonesListed = true;
        catalog.m_microphones = PulseMicrophonesFrom(*sources);
    } else if (std::optional<std::vector<AlsaHintRecord>> hints = probe.AlsaHints()) {
        catalog.m_microphonesListed = true;
        catalog.m_microphones = AlsaMicrophonesFrom(*hints);
    }
    if (fakes == EFakeDevices::On) {
        catalog.m_cameras.push_back(VirtualCamera());
        catalog.m_microphones.push_back(VirtualMicrophone());
    }
    return catalog;
}

CCaptureDeviceCatalog CCaptureDeviceCatalog::EnumerateSystem()
{
    CSystemDeviceProbe probe;
    return Enumerate(probe, FakeDevicesFromEnvironment());
}

CCaptureDeviceCatalog CCaptureDeviceCatalog::FromLists(std::vector<CaptureDevice> cameras,
                                                       std::vector<CaptureDevice> microphones)
{
    CCaptureDeviceCatalog catalog;
    catalog.m_cameras = std::move(cameras);
    catalog.m_microphones = std::move(microphones);
    catalog.m_camerasListed = true;
    catalog.m_microphonesListed = true;
    return catalog;
}

CCaptureDeviceCatalog::EFakeDevices CCaptureDeviceCatalog::FakeDevicesFromEnvironment()
{
    const char* value = std::getenv(FAKE_CAPTURE_VARIABLE);
    return value != nullptr && std::string(value) == "1" ? EFakeDevices::On : EFakeDevices::Off;
}

CaptureDevice CCaptureDeviceCatalog::VirtualCamera()
{
    return {VIRTUAL_CAMERA_NAME, "lavfi", "testsrc2=size=640x480:rate=15,realtime"};
}

CaptureDevice CCaptureDeviceCatalog::VirtualMicrophone()
{
    return {VIRTUAL_MICROPHONE_NAME, "lavfi", "sine=frequency=440:sample_rate=48000,arealtime"};
}

std::vector<CaptureDevice> CCaptureDeviceCatalog::CamerasFrom(const std::vector<V4l2NodeRecord>& nodes)
{
    std::vector<CaptureDevice> cameras;
    for (const V4l2NodeRecord& node : nodes) {
        if (!node.queried || node.card.empty() || !CapturesVideo(node))
            continue;
        cameras.push_back({node.card, "video4linux2", node.path});
    }
    return cameras;
}

std::vector<CaptureDevice> CCaptureDeviceCatalog::PulseMicrophonesFrom(const std::vector<PulseSourceRecord>& sources)
{
    std::vector<CaptureDevice> microphones;
    for (const PulseSourceRecord& source : sources) {
        if (source.isMonitor || source.description.empty() || source.name.empty())
            continue;
        microphones.push_back({source.description, "pulse", source.name});
    }
    return microphones;
}

std::vector<CaptureDevice> CCaptureDeviceCatalog::AlsaMicrophonesFrom(const std::vector<AlsaHintRecord>& hints)
{
    std::vector<CaptureDevice> microphones;
    for (const AlsaHintRecord& hint : hints) {
        // Only a card's own devices are microphones; the other hints are
        // plugins and virtual devices ("null", "pulse", rate converters).
        if (hint.ioid == "Output" || hint.name.rfind(ALSA_CARD_PREFIX, 0) != 0)
            continue;
        const std::string firstLine = hint.description.substr(0, hint.description.find('\n'));
        if (firstLine.empty())
            continue;
        // The plug layer in front of the card converts to the rate and
        // sample format the recorder asks for.
        microphones.push_back({firstLine, "alsa", "plug" + hint.name});
    }
    return microphones;
}

std::optional<CaptureDevice> CCaptureDeviceCatalog::FindCamera(const std::string& name) const
{
    return FindByName(m_cameras, name);
}

std::optional<CaptureDevice> CCaptureDeviceCatalog::FindMicrophone(const std::string& name) const
{
    return FindByName(m_microphones, name);
}
