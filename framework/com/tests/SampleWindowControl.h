#pragma once

#include "framework/com/Guid.h"

// A sample control with a window, a picture property, an event fired from a
// worker thread's post, and a property page.
constexpr CLSID CLSID_SampleWindowControl{0x6A1E2F30, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr CLSID CLSID_SampleWindowPage{0x6A1E2F31, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr IID DIID_SampleWindowEvents{0x6A1E2F32, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

constexpr int DISPID_SAMPLE_POSTTICK = 1; // PostTick(I4 value): a worker posts it to the control
constexpr int DISPID_SAMPLE_PICTURE = 2;  // Picture (VT_DISPATCH): drawn stretched over the control
constexpr int DISPID_SAMPLE_ONTICK = 1;   // event OnTick(I4 value)
constexpr const char* SAMPLE_PAGE_TEXT =
    "TODO: Place controls to manipulate properties of Sample Control on this dialog.";
