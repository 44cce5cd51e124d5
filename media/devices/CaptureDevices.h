#pragma once

#include "framework/com/ComTypes.h"
#include "media/devices/CaptureDeviceCatalog.h"

#include <memory>
#include <string>
#include <vector>

class IDeviceProbe;

// The names of the computer's cameras and microphones for the recorder's
// device check and media settings: construct, CreateEnumerators, then the two
// getters, each object for one listing. The names are those of
// CCaptureDeviceCatalog, the same the recorder control accepts.
class CaptureDevices
{
public:
    // Lists the system's devices (virtual ones with fake capture on).
    CaptureDevices();
    CaptureDevices(std::unique_ptr<IDeviceProbe> probe, CCaptureDeviceCatalog::EFakeDevices fakes);
    ~CaptureDevices();
    CaptureDevices(const CaptureDevices&) = delete;
    CaptureDevices& operator=(const CaptureDevices&) = delete;

    // Lists both categories. A category that cannot be listed at all writes
    // "No video capture devices available" (or audio) to the standard output
    // and the log; an empty one writes nothing. Returns S_OK, or E_FAIL when
    // the audio category failed (callers ignore it).
    HRESULT CreateEnumerators();

    // Appends every name in the order found (duplicates kept) and returns
    // S_FALSE; E_FAIL with the list unchanged when there is none.
    HRESULT GetVideoDevices(std::vector<std::string>& names);
    HRESULT GetAudioDevices(std::vector<std::string>& names);

    const std::string& LastError() const { return m_lastError; }

private:
    static HRESULT AppendNames(const std::vector<CaptureDevice>& devices, std::vector<std::string>& names);

    std::string m_lastError;
    std::unique_ptr<IDeviceProbe> m_probe;
    CCaptureDeviceCatalog::EFakeDevices m_fakes;
    std::unique_ptr<CCaptureDeviceCatalog> m_catalog;
};
