#pragma once

#include "media/devices/DeviceRecords.h"

#include <optional>
#include <vector>

// Where the device lists come from: the system (CSystemDeviceProbe) or, in
// tests, recorded answers. Each call returns nothing when that source cannot
// be listed at all.
class IDeviceProbe
{
public:
    virtual ~IDeviceProbe() = default;

    // Every video device node in the order found; nothing when the device
    // folder cannot be read.
    virtual std::optional<std::vector<V4l2NodeRecord>> VideoNodes() = 0;
    // The sources of the PulseAudio server; nothing when no server answers
    // within the time limit.
    virtual std::optional<std::vector<PulseSourceRecord>> PulseSources() = 0;
    // ALSA's PCM hints; nothing when ALSA cannot list them.
    virtual std::optional<std::vector<AlsaHintRecord>> AlsaHints() = 0;
};
