#include "glimpse/swf/SwfBitmapTags.h"

#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfTrace.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

constexpr uint8_t JPEG_FRAMING_START[] = {0xFF, 0xD9, 0xFF, 0xD8};
constexpr uint8_t JPEG_FRAMING_END[] = {0xFF, 0xD9};
constexpr size_t JPEG_FRAMING_BYTES = sizeof(JPEG_FRAMING_START) + sizeof(JPEG_FRAMING_END);
constexpr int MAX_COLOR_COUNT = 256;

std::vector<uint8_t> Compress(const std::vector<uint8_t>& block)
{
    uLongf length = compressBound(static_cast<uLong>(block.size()));
    std::vector<uint8_t> compressed(length);
    int result = compress2(compressed.data(), &length, block.data(), static_cast<uLong>(block.size()), 9);
    if (result != Z_OK)
        throw std::bad_alloc();
    compressed.resize(length);
    compressed.shrink_to_fit();
    return compressed;
}

void WriteJpegFramed(SwfBuffer& body, const uint8_t* data, size_t length)
{
    body.WriteBytes(JPEG_FRAMING_START, sizeof(JPEG_FRAMING_START));
    body.AppendRef(data, length);
    body.WriteBytes(JPEG_FRAMING_END, sizeof(JPEG_FRAMING_END));
}

} // namespace

size_t SwfDefineBitsLosslessTag::PixelBytes(uint8_t format, uint16_t width, uint16_t height)
{
    if (format < FORMAT_COLOR_MAPPED || format > FORMAT_RGB32) {
        SwfTrace("DefineBitsLossless: format %u is not supported\n", format);
        return 0;
    }
    uint64_t bits = (uint64_t{1} << format) * width * height;
    return static_cast<size_t>((bits + 7) / 8);
}

SwfDefineBitsLosslessTag::SwfDefineBitsLosslessTag(uint8_t format, uint16_t width, uint16_t height, int colorCount,
                                                   const uint8_t* colorTable, const uint8_t* pixels, Alpha alpha)
    : m_format(format), m_width(width), m_height(height), m_colorCount(std::clamp(colorCount, 0, MAX_COLOR_COUNT)),
      m_hasAlpha(alpha == Alpha::With)
{
    // Only colour-mapped formats carry a table; the other formats have no
    // field that would tell a reader it is there.
    size_t tableBytes = 0;
    if (m_format <= FORMAT_COLOR_MAPPED)
        tableBytes = static_cast<size_t>(m_colorCount) * (m_hasAlpha ? 4 : 3);
    size_t pixelBytes = PixelBytes(format, width, height);

    std::vector<uint8_t> block(tableBytes + pixelBytes, 0);
    if (tableBytes > 0 && colorTable)
        std::copy_n(colorTable, tableBytes, block.begin());
    if (pixelBytes > 0 && pixels)
        std::copy_n(pixels, pixelBytes, block.begin() + static_cast<std::ptrdiff_t>(tableBytes));
    if ((tableBytes > 0 && !colorTable) || (pixelBytes > 0 && !pixels))
        SwfTrace("DefineBitsLossless: missing colour table or pixels\n");
    m_compressed = Compress(block);
}

void SwfDefineBitsLosslessTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    body.WriteU8(m_format);
    body.WriteU16(m_width);
    body.WriteU16(m_height);
    if (m_format <= FORMAT_COLOR_MAPPED)
        body.WriteU8(static_cast<uint8_t>(m_colorCount - 1));
    body.AppendRef(m_compressed.data(), m_compressed.size());
    WriteTag(out, m_hasAlpha ? SWF_TAG_DEFINE_BITS_LOSSLESS2 : SWF_TAG_DEFINE_BITS_LOSSLESS, body);
}

SwfJpegTablesTag::SwfJpegTablesTag(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

void SwfJpegTablesTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.AppendRef(m_data, m_length);
    WriteTag(out, SWF_TAG_JPEG_TABLES, body);
}

SwfDefineBitsTag::SwfDefineBitsTag(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

void SwfDefineBitsTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    body.AppendRef(m_data, m_length);
    WriteTag(out, SWF_TAG_DEFINE_BITS, body);
}

SwfDefineBitsJpeg2Tag::SwfDefineBitsJpeg2Tag(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

void SwfDefineBitsJpeg2Tag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    WriteJpegFramed(body, m_data, m_length);
    WriteTag(out, SWF_TAG_DEFINE_BITS_JPEG2, body);
}

SwfDefineBitsJpeg3Tag::SwfDefineBitsJpeg3Tag(const uint8_t* data, size_t length, const uint8_t* alpha,
                                             size_t alphaLength)
    : m_data(data), m_length(length), m_alpha(alpha), m_alphaLength(alphaLength)
{
}

void SwfDefineBitsJpeg3Tag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    body.WriteU32(static_cast<uint32_t>(m_length + JPEG_FRAMING_BYTES));
    WriteJpegFramed(body, m_data, m_length);
    body.AppendRef(m_alpha, m_alphaLength);
    WriteTag(out, SWF_TAG_DEFINE_BITS_JPEG3, body);
}
