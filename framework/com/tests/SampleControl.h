#pragma once

#include "Guid.h"

// The sample component the tests load: class, event interface and members.
constexpr CLSID CLSID_SampleCounter { 0x6A1E2F10, 0x3C4D, 0x4E5F, { 0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7 } };
constexpr IID DIID_SampleCounterEvents { 0x6A1E2F11, 0x3C4D, 0x4E5F,
    { 0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7 } };

enum SampleDispIds
{
    DISPID_SAMPLE_COUNT = 1,    // property I4
    DISPID_SAMPLE_VERSION = 2,  // read-only property BSTR
    DISPID_SAMPLE_ADD = 3,      // Add(I4 a, I2 b) : I4
    DISPID_SAMPLE_CONCAT = 4,   // Concat(BSTR, BSTR) : BSTR
    DISPID_SAMPLE_NOTIFY = 5,   // Notify(BSTR text) : I4, fires OnNotified(text, length)
    DISPID_SAMPLE_ONNOTIFIED = 1, // event OnNotified(BSTR text, I4 length)
};
