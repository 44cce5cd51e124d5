#pragma once

// Bitmap tags: the lossless DefineBitsLossless (20) and DefineBitsLossless2
// (36, with alpha), which compress their pixels when they are made, and the
// JPEG tags JPEGTables (8), DefineBits (6), DefineBitsJPEG2 (21) and
// DefineBitsJPEG3 (35).

#include "glimpse/swf/SwfTag.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Formats: 3 = 8-bit colour-mapped, 4 = 16-bit (15-bit RGB words,
// big-endian), 5 = 32-bit (reserved or alpha byte, then R, G, B). The pixel
// block holds (2^format * width * height + 7) / 8 bytes with no padding added:
// the caller supplies rows already aligned (8-bit rows a multiple of 4 bytes,
// 16-bit rows an even number of pixels) and declares the padded width.
// Colour-mapped bitmaps carry a table of colourCount RGB entries (RGBA with
// alpha) before the pixels. The table and the pixels are copied and
// compressed (zlib, level 9) at once; a compression failure is an allocation
// failure (std::bad_alloc).
class SwfDefineBitsLosslessTag : public SwfCharacterTag
{
public:
    enum class Alpha
    {
        Without,
        With
    };
    static constexpr uint8_t FORMAT_COLOR_MAPPED = 3;
    static constexpr uint8_t FORMAT_RGB15 = 4;
    static constexpr uint8_t FORMAT_RGB32 = 5;
    static constexpr size_t DATA_SIZE_OVERHEAD = 20;

    SwfDefineBitsLosslessTag(uint8_t format, uint16_t width, uint16_t height, int colorCount, const uint8_t* colorTable,
                             const uint8_t* pixels, Alpha alpha);

    static size_t PixelBytes(uint8_t format, uint16_t width, uint16_t height);

    // Compressed length + 20: what a section counts for this bitmap.
    size_t GetDataSize() const { return m_compressed.size() + DATA_SIZE_OVERHEAD; }
    const std::vector<uint8_t>& CompressedData() const { return m_compressed; }

    void Write(SwfBuffer& out) const override;

private:
    uint8_t m_format;
    uint16_t m_width;
    uint16_t m_height;
    int m_colorCount;
    bool m_hasAlpha;
    std::vector<uint8_t> m_compressed;
};

class SwfDefineBitsLossless : public SwfDefineBitsLosslessTag
{
public:
    SwfDefineBitsLossless(uint8_t format, uint16_t width, uint16_t height, int colorCount, const uint8_t* colorTable,
                          const uint8_t* pixels)
        : SwfDefineBitsLosslessTag(format, width, height, colorCount, colorTable, pixels, Alpha::Without)
    {
    }
};

class SwfDefineBitsLossless2 : public SwfDefineBitsLosslessTag
{
public:
    SwfDefineBitsLossless2(uint8_t format, uint16_t width, uint16_t height, int colorCount, const uint8_t* colorTable,
                           const uint8_t* pixels)
        : SwfDefineBitsLosslessTag(format, width, height, colorCount, colorTable, pixels, Alpha::With)
    {
    }
};

// NOTE: the JPEG tags reference the caller's data without copying it; the data
// must stay alive until the movie has been written.

// JPEGTables: the encoding tables shared by every DefineBits of the movie.
class SwfJpegTablesTag : public SwfTag
{
public:
    SwfJpegTablesTag(const uint8_t* data, size_t length);
    void Write(SwfBuffer& out) const override;

private:
    const uint8_t* m_data;
    size_t m_length;
};

// DefineBits: UI16 id, the JPEG data (decoded with the movie's JPEGTables).
class SwfDefineBitsTag : public SwfCharacterTag
{
public:
    SwfDefineBitsTag(const uint8_t* data, size_t length);
    void Write(SwfBuffer& out) const override;

private:
    const uint8_t* m_data;
    size_t m_length;
};

// DefineBitsJPEG2: UI16 id, FF D9 FF D8, the JPEG data, FF D9.
class SwfDefineBitsJpeg2Tag : public SwfCharacterTag
{
public:
    SwfDefineBitsJpeg2Tag(const uint8_t* data, size_t length);
    void Write(SwfBuffer& out) const override;

private:
    const uint8_t* m_data;
    size_t m_length;
};

// DefineBitsJPEG3: UI16 id, UI32 JPEG length + 6, the JPEG2 framing and data,
// then the alpha block.
class SwfDefineBitsJpeg3Tag : public SwfCharacterTag
{
public:
    SwfDefineBitsJpeg3Tag(const uint8_t* data, size_t length, const uint8_t* alpha, size_t alphaLength);
    void Write(SwfBuffer& out) const override;

private:
    const uint8_t* m_data;
    size_t m_length;
    const uint8_t* m_alpha;
    size_t m_alphaLength;
};
