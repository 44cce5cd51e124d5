#pragma once

#include "framework/com/Guid.h"

#include <cstdint>
#include <string>

// The sample component the tests load: class, event interface and members.
// Three copies of the library are built (variants 1 to 3) with their own
// class identifiers and ProgIDs, for tests that register several at once.
constexpr CLSID SampleCounterClsid(int variant)
{
    return CLSID{0x6A1E2F10u + static_cast<std::uint32_t>(variant),
                 0x3C4D,
                 0x4E5F,
                 {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
}
inline std::string SampleCounterProgId(int variant)
{
    return "Sample.Counter" + std::to_string(variant) + ".1";
}
constexpr CLSID CLSID_SampleCounter = SampleCounterClsid(1);
constexpr GUID LIBID_SampleCounter{0x6A1E2F20, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr IID DIID_SampleCounter{0x6A1E2F12, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr GUID CATID_SampleSafeForScripting{
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr IID DIID_SampleCounterEvents{0x6A1E2F11, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

enum SampleDispIds
{
    DISPID_SAMPLE_COUNT = 1,      // property I4
    DISPID_SAMPLE_VERSION = 2,    // read-only property BSTR
    DISPID_SAMPLE_ADD = 3,        // Add(I4 a, I2 b) : I4
    DISPID_SAMPLE_CONCAT = 4,     // Concat(BSTR, BSTR) : BSTR
    DISPID_SAMPLE_NOTIFY = 5,     // Notify(BSTR text) : I4, fires OnNotified(text, length)
    DISPID_SAMPLE_ONNOTIFIED = 1, // event OnNotified(BSTR text, I4 length)
};
