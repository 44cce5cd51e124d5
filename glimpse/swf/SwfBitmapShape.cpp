#include "glimpse/swf/SwfBitmapShape.h"

#include <memory>

SwfBitmapShape::SwfBitmapShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t format, uint16_t width,
                               uint16_t height, int colorCount, Alpha alpha, const uint8_t* pixels,
                               const uint8_t* colorTable)
    : SwfRectShape(x1, y1, x2, y2)
{
    auto tag = std::make_unique<SwfDefineBitsLosslessTag>(format, width, height, colorCount, colorTable, pixels, alpha);
    m_dataSize = tag->GetDataSize();
    m_bitmapId = tag->GetId();
    SetBitmap(std::move(tag), width, height);
}

SwfBitmapShape::SwfBitmapShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t width, uint16_t height,
                               const uint8_t* jpegData, size_t jpegLength)
    : SwfRectShape(x1, y1, x2, y2)
{
    auto tag = std::make_unique<SwfDefineBitsJpeg2Tag>(jpegData, jpegLength);
    m_bitmapId = tag->GetId();
    SetBitmap(std::move(tag), width, height);
}
