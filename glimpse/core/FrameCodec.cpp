#include "glimpse/core/FrameCodec.h"

#include "glimpse/core/Hextile.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int DEFLATE_LEVEL = 6;
constexpr int DEFLATE_WINDOW_BITS = 15;
constexpr int DEFLATE_MEMORY_LEVEL = 9;
// A sync flush ends with an empty stored block: up to 3 bits of block header,
// padding to a byte and 4 length bytes. Room to spare on top of zlib's bound.
constexpr std::size_t SYNC_FLUSH_ROOM = 16;

bool IsRecordWidth(unsigned bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32;
}

bool SameLayout(const PixelFormat& a, const PixelFormat& b)
{
    if (a.bitsPerPixel != b.bitsPerPixel || a.depth != b.depth || a.trueColour != b.trueColour)
        return false;
    if (a.bitsPerPixel != 8 && a.bigEndian != b.bigEndian)
        return false;
    if (!a.trueColour)
        return true;
    return a.redMax == b.redMax && a.greenMax == b.greenMax && a.blueMax == b.blueMax && a.redShift == b.redShift &&
           a.greenShift == b.greenShift && a.blueShift == b.blueShift;
}

void CopyRows(const std::uint8_t* source, std::size_t sourceRowBytes, std::uint8_t* destination,
              std::size_t destinationRowBytes, std::size_t rowBytes, int rows)
{
    for (int row = 0; row < rows; ++row)
        std::memcpy(destination + row * destinationRowBytes, source + row * sourceRowBytes, rowBytes);
}

void SwapPixels(std::uint8_t* origin, std::size_t rowBytes, int width, int height, unsigned bytesPerPixel)
{
    for (int row = 0; row < height; ++row) {
        std::uint8_t* at = origin + row * rowBytes;
        for (int x = 0; x < width; ++x, at += bytesPerPixel) {
            if (bytesPerPixel == 2) {
                std::swap(at[0], at[1]);
            } else if (bytesPerPixel == 4) {
                // ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | (((v >> 16) & 0xFF) << 8)
                const std::uint8_t blue = at[0];
                const std::uint8_t green = at[1];
                const std::uint8_t red = at[2];
                at[0] = 0;
                at[1] = red;
                at[2] = green;
                at[3] = blue;
            }
        }
    }
}

std::uint32_t LoadLe(const std::uint8_t* at, unsigned bytesPerPixel)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytesPerPixel; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

std::uint32_t ToRgb32(std::uint32_t pixel, const PixelFormat& format)
{
    const std::uint32_t red = ((pixel >> format.redShift) & format.redMax) * 255 / format.redMax;
    const std::uint32_t green = ((pixel >> format.greenShift) & format.greenMax) * 255 / format.greenMax;
    const std::uint32_t blue = ((pixel >> format.blueShift) & format.blueMax) * 255 / format.blueMax;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

} // namespace

CFrameCodec::CFrameCodec() = default;

CFrameCodec::~CFrameCodec()
{
    if (m_deflateStarted)
        deflateEnd(m_deflate.get());
    if (m_inflateStarted)
        inflateEnd(m_inflate.get());
}

bool CFrameCodec::Init(const PixelFormat& local, const PixelFormat& output, int width, int /*height*/)
{
    m_ready = false;
    m_local = local;
    m_requested = output;
    m_output = output;
    m_width = std::max(width, 0);
    m_sourceRowBytes = static_cast<std::size_t>(m_width) * (local.bitsPerPixel / 8);
    m_translator.BuildCopy(local, output);
    if (!IsRecordWidth(local.bitsPerPixel) || !IsRecordWidth(output.bitsPerPixel))
        return false;
    if ((!output.trueColour && output.bitsPerPixel != 8) || (!local.trueColour && local.bitsPerPixel != 8))
        return false;
    if (!output.trueColour) {
        if (!local.trueColour) {
            if (local.depth != output.depth)
                return false;
            m_ready = true;
            return true;
        }
        m_output = PIXEL_FORMAT_BGR233;
    }
    if (SameLayout(local, m_output)) {
        m_translator.BuildCopy(local, m_output);
        m_ready = true;
        return true;
    }
    m_ready = m_translator.Build(local, m_output);
    return m_ready;
}

std::size_t CFrameCodec::RawSize(int height, int width) const
{
    if (height <= 0 || width <= 0)
        return 0;
    return static_cast<std::size_t>(height) * m_output.bitsPerPixel * static_cast<std::size_t>(width) / 8;
}

std::size_t CFrameCodec::ZlibBound(int height, int width) const
{
    const std::size_t raw = RawSize(height, width);
    const std::size_t bits = raw * 8;
    const std::size_t classicBound = bits / 800 + bits / 8 + 8;
    // deflateBound on no stream gives zlib's most conservative bound, which
    // covers any level, window and memory level.
    const std::size_t zlibBound = deflateBound(nullptr, static_cast<uLong>(raw)) + SYNC_FLUSH_ROOM;
    return std::max(classicBound, zlibBound);
}

std::size_t CFrameCodec::HextileBound(int height, int width) const
{
    if (height <= 0 || width <= 0)
        return 0;
    const std::size_t classicBound =
        static_cast<std::size_t>(height / 16 + 1) * static_cast<std::size_t>(width / 16 + 1) + RawSize(height, width);
    return std::max(classicBound, HextileWorstCase(width, height, m_output.bitsPerPixel / 8));
}

std::size_t CFrameCodec::Bound(BitmapEncoding encoding, int height, int width) const
{
    switch (encoding) {
    case BitmapEncoding::Raw:
        return RawSize(height, width);
    case BitmapEncoding::Zlib:
    case BitmapEncoding::ZlibStream:
        return ZlibBound(height, width);
    case BitmapEncoding::Hextile:
        return HextileBound(height, width);
    }
    return 0;
}

bool CFrameCodec::Translatable(std::span<const std::uint8_t> screen, const ScreenRect& rect) const
{
    if (!m_ready || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_width)
        return false;
    return static_cast<std::size_t>(rect.bottom) * m_sourceRowBytes <= screen.size();
}

void CFrameCodec::TranslateInto(std::span<const std::uint8_t> screen, std::uint8_t* output,
                                const ScreenRect& rect) const
{
    const std::uint8_t* source = screen.data() + static_cast<std::size_t>(rect.top) * m_sourceRowBytes +
                                 static_cast<std::size_t>(rect.left) * (m_local.bitsPerPixel / 8);
    m_translator.Translate(source, m_sourceRowBytes, output, rect.Width(), rect.Height());
}

std::uint8_t* CFrameCodec::GrowScratch(std::size_t size)
{
    if (m_scratch.size() < size) {
        try {
            m_scratch.assign(size + 1, 0);
        } catch (const std::bad_alloc&) {
            m_scratch.clear();
            return nullptr;
        }
    }
    return m_scratch.data();
}

std::uint8_t* CFrameCodec::TranslateToScratch(std::span<const std::uint8_t> screen, const ScreenRect& rect)
{
    std::uint8_t* scratch = GrowScratch(RawSize(rect.Height(), rect.Width()));
    if (scratch)
        TranslateInto(screen, scratch, rect);
    return scratch;
}

std::size_t CFrameCodec::EncodeRaw(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                                   const ScreenRect& rect)
{
    if (!Translatable(screen, rect))
        return 0;
    const std::size_t size = RawSize(rect.Height(), rect.Width());
    if (output.size() < size)
        return 0;
    TranslateInto(screen, output.data(), rect);
    return size;
}

std::size_t CFrameCodec::EncodeZlib(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                                    const ScreenRect& rect)
{
    if (!Translatable(screen, rect) || output.size() < ZlibBound(rect.Height(), rect.Width()))
        return 0;
    const std::uint8_t* pixels = TranslateToScratch(screen, rect);
    if (!pixels)
        return 0;
    uLongf written = static_cast<uLongf>(output.size());
    if (compress(output.data(), &written, pixels, static_cast<uLong>(RawSize(rect.Height(), rect.Width()))) != Z_OK)
        return 0;
    return written;
}

bool CFrameCodec::StartDeflate()
{
    if (m_deflateStarted)
        return true;
    m_deflate = std::make_unique<z_stream>();
    if (deflateInit2(m_deflate.get(), DEFLATE_LEVEL, Z_DEFLATED, DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        m_deflate.reset();
        return false;
    }
    m_deflateStarted = true;
    return true;
}

std::size_t CFrameCodec::EncodeZlibStream(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                                          const ScreenRect& rect)
{
    if (m_deflateBroken || !Translatable(screen, rect) || output.size() < ZlibBound(rect.Height(), rect.Width()))
        return 0;
    std::uint8_t* pixels = TranslateToScratch(screen, rect);
    if (!pixels || !StartDeflate())
        return 0;
    z_stream& stream = *m_deflate;
    const uLong totalBefore = stream.total_out;
    stream.next_in = pixels;
    stream.avail_in = static_cast<uInt>(RawSize(rect.Height(), rect.Width()));
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(std::min<std::size_t>(output.size(), UINT32_MAX));
    const int result = deflate(&stream, Z_SYNC_FLUSH);
    // A flush that filled the buffer may have more to say; its tail would land
    // in the next record and corrupt every reader's stream, so the stream is
    // given up instead.
    if (result != Z_OK || stream.avail_in != 0 || stream.avail_out == 0) {
        m_deflateBroken = true;
        return 0;
    }
    return stream.total_out - totalBefore;
}

std::size_t CFrameCodec::EncodeHextile(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                                       const ScreenRect& rect)
{
    if (!Translatable(screen, rect) || output.size() < HextileBound(rect.Height(), rect.Width()))
        return 0;
    const std::uint8_t* pixels = TranslateToScratch(screen, rect);
    if (!pixels)
        return 0;
    return HextileEncode(m_output.bitsPerPixel / 8, pixels, rect.Width(), rect.Height(), output);
}

std::size_t CFrameCodec::Encode(BitmapEncoding encoding, std::span<const std::uint8_t> screen,
                                std::span<std::uint8_t> output, const ScreenRect& rect)
{
    switch (encoding) {
    case BitmapEncoding::Raw:
        return EncodeRaw(screen, output, rect);
    case BitmapEncoding::Zlib:
        return EncodeZlib(screen, output, rect);
    case BitmapEncoding::ZlibStream:
        return EncodeZlibStream(screen, output, rect);
    case BitmapEncoding::Hextile:
        return EncodeHextile(screen, output, rect);
    }
    return 0;
}

bool CFrameCodec::StartInflate()
{
    if (m_inflateStarted)
        return true;
    m_inflate = std::make_unique<z_stream>();
    if (inflateInit(m_inflate.get()) != Z_OK) {
        m_inflate.reset();
        return false;
    }
    m_inflateStarted = true;
    return true;
}

bool CFrameCodec::InflateStream(std::span<const std::uint8_t> data, std::uint8_t* output, std::size_t size)
{
    if (!StartInflate() || data.size() > UINT32_MAX || size > UINT32_MAX)
        return false;
    z_stream& stream = *m_inflate;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(size);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        return false;
    // Every byte of the record belongs to this rectangle and it must fill the
    // rectangle exactly.
    return stream.avail_in == 0 && stream.avail_out == 0;
}

bool CFrameCodec::DecodePixels(const BitmapRecordFields& fields, std::uint8_t* destination, std::size_t rowBytes)
{
    const unsigned bytesPerPixel = fields.bitsPerPixel / 8;
    const int width = fields.right - fields.left;
    const int height = fields.bottom - fields.top;
    const std::size_t rectRowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    const std::size_t rawSize = rectRowBytes * height;
    switch (static_cast<BitmapEncoding>(fields.encoding)) {
    case BitmapEncoding::Raw:
        if (fields.data.size() != rawSize)
            return false;
        CopyRows(fields.data.data(), rectRowBytes, destination, rowBytes, rectRowBytes, height);
        return true;
    case BitmapEncoding::Zlib: {
        std::uint8_t* scratch = GrowScratch(rawSize);
        if (!scratch)
            return false;
        uLongf produced = static_cast<uLongf>(rawSize);
        if (uncompress(scratch, &produced, fields.data.data(), static_cast<uLong>(fields.data.size())) != Z_OK ||
            produced != rawSize)
            return false;
        CopyRows(scratch, rectRowBytes, destination, rowBytes, rectRowBytes, height);
        return true;
    }
    case BitmapEncoding::ZlibStream: {
        std::uint8_t* scratch = GrowScratch(rawSize);
        if (!scratch || !InflateStream(fields.data, scratch, rawSize))
            return false;
        CopyRows(scratch, rectRowBytes, destination, rowBytes, rectRowBytes, height);
        return true;
    }
    case BitmapEncoding::Hextile:
        return HextileDecode(bytesPerPixel, fields.data, width, height, destination, rowBytes);
    }
    return false;
}

bool CFrameCodec::DecodeRect(std::span<const std::uint8_t> record, std::span<std::uint8_t> frameImage, PixelSwap swap)
{
    const CRecordView view(record);
    const auto fields = view.Bitmap();
    if (!fields || !IsRecordWidth(fields->bitsPerPixel))
        return false;
    const std::size_t frameWidth = view.Header().frameWidth;
    const std::size_t frameHeight = view.Header().frameHeight;
    if (fields->left >= fields->right || fields->top >= fields->bottom || fields->right > frameWidth ||
        fields->bottom > frameHeight)
        return false;
    const unsigned bytesPerPixel = fields->bitsPerPixel / 8;
    const std::size_t rowBytes = frameWidth * bytesPerPixel;
    if (frameImage.size() / rowBytes < frameHeight)
        return false;
    std::uint8_t* origin = frameImage.data() + fields->top * rowBytes + fields->left * std::size_t{bytesPerPixel};
    if (!DecodePixels(*fields, origin, rowBytes))
        return false;
    if (swap == PixelSwap::Reverse)
        SwapPixels(origin, rowBytes, fields->right - fields->left, fields->bottom - fields->top, bytesPerPixel);
    return true;
}

bool CFrameCodec::DecodeRectToImage(std::span<const std::uint8_t> record, const Rgb32Image& image)
{
    const CRecordView view(record);
    const auto fields = view.Bitmap();
    if (!fields || !IsRecordWidth(fields->bitsPerPixel))
        return false;
    if (fields->left >= fields->right || fields->top >= fields->bottom || fields->right > view.Header().frameWidth ||
        fields->bottom > view.Header().frameHeight)
        return false;
    if (!image.pixels || image.width < 0 || image.height < 0 || image.strideInPixels < image.width)
        return false;
    const PixelFormat& format = *RecordPixelFormat(fields->bitsPerPixel);
    const unsigned bytesPerPixel = fields->bitsPerPixel / 8;
    const int width = fields->right - fields->left;
    const int height = fields->bottom - fields->top;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    try {
        if (m_decodeArea.size() < rowBytes * height)
            m_decodeArea.resize(rowBytes * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!DecodePixels(*fields, m_decodeArea.data(), rowBytes))
        return false;
    for (int y = 0; y < height; ++y) {
        const int targetY = fields->top + y;
        if (targetY >= image.height)
            break;
        const std::uint8_t* source = m_decodeArea.data() + y * rowBytes;
        std::uint32_t* target = image.pixels + static_cast<std::size_t>(targetY) * image.strideInPixels;
        for (int x = 0; x < width; ++x) {
            const int targetX = fields->left + x;
            if (targetX >= image.width)
                break;
            target[targetX] = ToRgb32(LoadLe(source + x * bytesPerPixel, bytesPerPixel), format);
        }
    }
    return true;
}
