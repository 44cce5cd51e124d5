#pragma once

#include <functional>
#include <string>
#include <vector>

// The names of the computer's cameras and microphones, as the recorder
// control knows them, in the order found (duplicates kept).
struct CaptureDeviceNames
{
    std::vector<std::string> video;
    std::vector<std::string> audio;

    // Lists the system's devices (the virtual ones with fake capture on).
    static CaptureDeviceNames List();
};

// Where a window takes its device names from (tests give fixed lists).
using CaptureDeviceLister = std::function<CaptureDeviceNames()>;
