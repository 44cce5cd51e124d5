#pragma once

#include <QImage>

#include <cstdint>
#include <string>

// An ARGB bitmap (premultiplied alpha) a memory DC draws into. Fresh bitmaps
// are fully transparent.
class CBitmap
{
public:
    CBitmap() = default;
    bool CreateBitmap(int width, int height);
    // An opaque bitmap from a frame of 32-bit pixels in memory order B, G, R,
    // X (a video decoder's RV32 or RGB32; pitch bytes per row): the fourth
    // byte is ignored and every pixel gets alpha 255, so BitBlt and
    // StretchBlt copy the frame opaque. A bitmap of the same size is
    // overwritten in place. False (the bitmap left empty) for a size beyond
    // the limits, a pitch below width * 4 or no pixels.
    bool CreateFromRgb32(const std::uint8_t* pixels, int width, int height, int pitch);
    // The pixels of a picture file (PNG, JPEG, BMP, through the path
    // resolver), alpha kept; false (the bitmap left empty) when it does not load.
    bool LoadFromFile(const std::string& path);
    void DeleteObject() { m_image = QImage(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool IsCreated() const { return !m_image.isNull(); }
    // The pixel rows for code that fills the bitmap itself (a video
    // converter): 32-bit premultiplied pixels, in memory order B, G, R, A;
    // null when the bitmap is not created.
    std::uint8_t* Bits() { return m_image.isNull() ? nullptr : m_image.bits(); }
    int BytesPerLine() const { return static_cast<int>(m_image.bytesPerLine()); }
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
