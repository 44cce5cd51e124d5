#include "media/devices/CaptureDevices.h"

#include "media/devices/SystemDeviceProbe.h"

#include <glog/logging.h>

#include <cstdio>

namespace {

void ReportFailedCategory(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    LOG(ERROR) << text;
}

} // namespace

CaptureDevices::CaptureDevices()
    : CaptureDevices(std::make_unique<CSystemDeviceProbe>(), CCaptureDeviceCatalog::FakeDevicesFromEnvironment())
{
}

CaptureDevices::CaptureDevices(std::unique_ptr<IDeviceProbe> probe, CCaptureDeviceCatalog::EFakeDevices fakes)
    : m_probe(std::move(probe)), m_fakes(fakes)
{
}

CaptureDevices::~CaptureDevices() = default;

HRESULT CaptureDevices::CreateEnumerators()
{
    m_catalog = std::make_unique<CCaptureDeviceCatalog>(CCaptureDeviceCatalog::Enumerate(*m_probe, m_fakes));
    if (!m_catalog->CamerasListed())
        ReportFailedCategory("No video capture devices available");
    if (!m_catalog->MicrophonesListed()) {
        ReportFailedCategory("No audio capture devices available");
        m_lastError = "No audio capture devices available";
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CaptureDevices::GetVideoDevices(std::vector<std::string>& names)
{
    LOG(INFO) << "CaptureDevices::GetVideoDevices";
    return m_catalog ? AppendNames(m_catalog->Cameras(), names) : E_FAIL;
}

HRESULT CaptureDevices::GetAudioDevices(std::vector<std::string>& names)
{
    LOG(INFO) << "CaptureDevices::GetAudioDevices";
    return m_catalog ? AppendNames(m_catalog->Microphones(), names) : E_FAIL;
}

HRESULT CaptureDevices::AppendNames(const std::vector<CaptureDevice>& devices, std::vector<std::string>& names)
{
    if (devices.empty())
        return E_FAIL;
    for (const CaptureDevice& device : devices)
        names.push_back(device.name);
    return S_FALSE;
}
