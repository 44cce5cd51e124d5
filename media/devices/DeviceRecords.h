#pragma once

#include <cstdint>
#include <string>

// What the system reports about one V4L2 device node (VIDIOC_QUERYCAP).
struct V4l2NodeRecord
{
    std::string path;     // "/dev/video0"
    bool queried = false; // false: the node could not be opened or queried
    std::uint32_t capabilities = 0;
    std::uint32_t deviceCaps = 0; // meaningful when capabilities has V4L2_CAP_DEVICE_CAPS
    std::string card;
};

// One PulseAudio source (pa_source_info).
struct PulseSourceRecord
{
    std::string name;        // the source name the "pulse" input opens
    std::string description; // the friendly name
    bool isMonitor = false;  // the monitor of an output (monitor_of_sink set)
};

// One ALSA PCM name hint (snd_device_name_hint).
struct AlsaHintRecord
{
    std::string name;        // "hw:CARD=...,DEV=0"
    std::string description; // may span several lines
    std::string ioid;        // "Input", "Output" or empty (both)
};
