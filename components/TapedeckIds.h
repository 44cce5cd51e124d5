#pragma once

#include "framework/com/Guid.h"

// The recorder control's identity and dispatch interface: what the recorder
// program creates and calls, and what Tapedeck.so serves.
constexpr CLSID CLSID_TapedeckCtrl{0xC01EDF6D, 0x0A7B, 0x4E5B, {0x91, 0x4C, 0x3F, 0xE7, 0x1E, 0xDC, 0x51, 0x44}};
constexpr const char* TAPEDECK_PROGID = "TAPEDECK.TapedeckCtrl.1";
constexpr const char* TAPEDECK_LIBRARY = "Tapedeck.so";
constexpr GUID LIBID_Tapedeck{0xF83CC5EE, 0x3AE2, 0x4104, {0xAE, 0x3F, 0x29, 0x87, 0x12, 0xCA, 0x3E, 0x3E}};
constexpr IID DIID_DTapedeck{0xD55BA45E, 0x7942, 0x4743, {0x9B, 0x83, 0x5A, 0xBB, 0xE6, 0x0A, 0x43, 0x2C}};
constexpr IID DIID_DTapedeckEvents{0x7EA0686E, 0xD678, 0x461D, {0xA0, 0xDD, 0x6A, 0x6D, 0xC8, 0x10, 0x7B, 0x05}};

enum ETapedeckDispid : int
{
    DISPID_TAPEDECK_STARTPREVIEW = 1,     // () -> long, 0 when the preview runs
    DISPID_TAPEDECK_STOPPREVIEW = 2,      // () -> long, accepted when nothing runs
    DISPID_TAPEDECK_STARTRECORD = 3,      // () -> long, 0 when recording
    DISPID_TAPEDECK_STOPRECORD = 4,       // () -> long; the preview keeps running
    DISPID_TAPEDECK_GETLASTERRORTEXT = 5, // () -> text of the last failure (UTF-8)
    DISPID_TAPEDECK_SETDEVICES = 6,       // (camera name, microphone name)
    DISPID_TAPEDECK_SETOUTPUTFILE = 7,    // (path of the MP4 file)
    DISPID_TAPEDECK_PAUSERECORD = 12,     // () -> long
    DISPID_TAPEDECK_RESUMERECORD = 13,    // () -> long
    DISPID_TAPEDECK_GETAUDIOLEVEL = 14,   // () -> long, 35000 = full scale
};

// Event: the camera or the microphone failed (no arguments).
constexpr int DISPID_TAPEDECK_DEVICEERROR = 1;
