#pragma once

#include <string>

// One camera or microphone as the lists show it and the recorder opens it:
// the friendly name the user picks, and the libavdevice input behind it (the
// format name and its URL: a device node, a PulseAudio source, an ALSA device
// or a lavfi filter graph).
struct CaptureDevice
{
    std::string name;
    std::string format;
    std::string url;

    bool operator==(const CaptureDevice&) const = default;
};
