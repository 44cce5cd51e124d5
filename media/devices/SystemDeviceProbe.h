#pragma once

#include "media/devices/IDeviceProbe.h"

#include <string>
#include <utility>

// Asks the system: the V4L2 nodes /dev/video<N> (in node order) through
// VIDIOC_QUERYCAP, the PulseAudio server's sources, and ALSA's PCM hints.
//
// The lists are read on the GUI thread (at every device check and every 10 s
// in the media settings), so the PulseAudio listing is bounded: when the
// server has not answered the connection and the source list within the time
// limit, it counts as no server at all.
class CSystemDeviceProbe final : public IDeviceProbe
{
public:
    static constexpr int PULSE_TIME_LIMIT_MS = 2000;

    explicit CSystemDeviceProbe(std::string deviceFolder = "/dev", int pulseTimeLimitMs = PULSE_TIME_LIMIT_MS)
        : m_deviceFolder(std::move(deviceFolder)), m_pulseTimeLimitMs(pulseTimeLimitMs)
    {
    }

    std::optional<std::vector<V4l2NodeRecord>> VideoNodes() override;
    std::optional<std::vector<PulseSourceRecord>> PulseSources() override;
    std::optional<std::vector<AlsaHintRecord>> AlsaHints() override;

private:
    std::string m_deviceFolder;
    int m_pulseTimeLimitMs;
};
