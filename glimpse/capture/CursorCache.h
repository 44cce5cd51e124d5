#pragma once

#include "glimpse/capture/IScreenBackend.h"

#include "glimpse/core/StreamRecord.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Pointer shapes made into cursor-record material once per shape: the
// shape's fields and its zlib-compressed image. Keyed by the pointer's serial
// (its shape's identity); a shape seen again is served from the cache without
// converting or compressing anything.
//
// An image becomes 2 x width x height 32-bit values: first the AND mask, then
// the colours (every X pointer is a colour pointer). A pixel with alpha below
// 128 is transparent: AND 0x00FFFFFF, colour 0; any other pixel has AND 0 and
// its un-premultiplied colour as 0x00BBGGRR. An image with no opaque pixel is
// a hidden pointer (CURSOR_FLAG_HIDDEN). The values are compressed at level 9
// into a buffer of zlib's own bound.
class CCursorCache
{
public:
    struct SEntry
    {
        CursorShape shape; // id = serial, flags, size, x/y = hot spot
        std::vector<std::uint8_t> compressedImage;
    };

    // Beyond this many shapes the cache starts over, so programs that make
    // new pointers all the time cannot grow it without end.
    static constexpr std::size_t MAX_ENTRIES = 256;

    // The entry of image's serial, made when not cached; nullptr for serial
    // 0, an image whose size does not fit a record, or a compression failure.
    const SEntry* Lookup(const SCursorImage& image);
    void Clear() { m_entries.clear(); }
    std::size_t Size() const { return m_entries.size(); }

    // The uncompressed values of an image, as the record carries them.
    static std::vector<std::uint32_t> ImageValues(const SCursorImage& image, bool* hidden = nullptr);

private:
    std::map<std::uint32_t, SEntry> m_entries;
};
