#pragma once

#include "glimpse/swf/SwfBitmapTags.h"
#include "glimpse/swf/SwfRectShape.h"

#include <cstddef>
#include <cstdint>

// A rectangle filled with one bitmap, stretched to cover it exactly. The
// bitmap tag takes its id when the shape is made; the shape's own id comes at
// its first placement, which puts the bitmap tag, a DefineShape3 and a
// PlaceObject2 into the frame.
class SwfBitmapShape : public SwfRectShape
{
public:
    using Alpha = SwfDefineBitsLosslessTag::Alpha;

    // A lossless bitmap (DefineBitsLossless, or DefineBitsLossless2 with
    // alpha). The pixels and the colour table are copied and compressed at
    // once, so the caller may reuse its buffers.
    SwfBitmapShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t format, uint16_t width, uint16_t height,
                   int colorCount, Alpha alpha, const uint8_t* pixels, const uint8_t* colorTable);
    // A DefineBitsJPEG2 over the caller's JPEG data.
    // NOTE: the data is not copied; it must outlive the movie's Write.
    SwfBitmapShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t width, uint16_t height,
                   const uint8_t* jpegData, size_t jpegLength);

    // Compressed length + 20 for a lossless bitmap, 0 for a JPEG bitmap.
    size_t GetDataSize() const { return m_dataSize; }
    uint16_t GetBitmapId() const { return m_bitmapId; }

private:
    size_t m_dataSize = 0;
    uint16_t m_bitmapId = 0;
};
