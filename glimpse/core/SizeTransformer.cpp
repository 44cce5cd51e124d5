#include "glimpse/core/SizeTransformer.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/vncLog.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// The deflate level of the scaled rectangles (see Init).
constexpr int DEFLATE_LEVEL = 4;

constexpr const char* START_FAILED = "启动失败";
constexpr int LOG_WARNING_LEVEL = 2;
constexpr std::size_t FRAME_WIDTH_OFFSET = 12;
constexpr std::size_t FRAME_HEIGHT_OFFSET = 14;
constexpr std::size_t CURSOR_X_OFFSET = 38;
constexpr std::size_t CURSOR_Y_OFFSET = 40;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000;

bool ValidSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= CSizeTransformer::MAX_SIZE && height <= CSizeTransformer::MAX_SIZE;
}

std::int16_t ScaleCoordinate(std::int16_t value, float scale)
{
    const float scaled = static_cast<float>(value) * scale;
    const float low = std::numeric_limits<std::int16_t>::min();
    const float high = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(static_cast<int>(std::clamp(scaled, low, high)));
}

} // namespace

CSizeTransformer::CSizeTransformer(std::int32_t destWidth, std::int32_t destHeight)
    : m_destWidth(destWidth), m_destHeight(destHeight)
{
    m_kind = RENDER_KIND_NONE;
}

CSizeTransformer::~CSizeTransformer()
{
    if (m_deflateReady)
        deflateEnd(m_deflate.get());
}

int CSizeTransformer::Init()
{
    CAutoLock lock(&m_renderLock);
    if (!ValidSize(m_destWidth, m_destHeight)) {
        SetLastError(START_FAILED);
        return 0;
    }
    if (!m_deflateReady) {
        m_deflate = std::make_unique<z_stream_s>();
        // Level 4: a key frame is hundreds of small streams, and at the
        // default level (6) deflate's match search alone costs more than
        // decoding, scaling and compressing the whole frame the plain way.
        // Level 4 halves that for about 2 % more bytes; the output is the
        // same zlib stream every decoder reads.
        if (deflateInit(m_deflate.get(), DEFLATE_LEVEL) != Z_OK) {
            SetLastError(START_FAILED);
            return 0;
        }
        m_deflateReady = true;
    }
    m_running.store(1);
    return 1;
}

void CSizeTransformer::Close()
{
    CAutoLock lock(&m_renderLock);
    m_running.store(0);
    m_sourcePicture = {};
    m_rowBuffer = {};
    m_compressed = {};
    m_sourceWidth = -1;
    m_sourceHeight = -1;
}

ScreenRect CSizeTransformer::ScaledRect(const ScreenRect& rect, float scaleX, float scaleY, int destWidth,
                                        int destHeight)
{
    ScreenRect scaled;
    scaled.left = std::max(static_cast<int>(static_cast<float>(rect.left) * scaleX) - MARGIN, 0);
    scaled.top = std::max(static_cast<int>(static_cast<float>(rect.top) * scaleY) - MARGIN, 0);
    scaled.right = std::min(static_cast<int>(static_cast<float>(rect.right) * scaleX) + MARGIN, destWidth);
    scaled.bottom = std::min(static_cast<int>(static_cast<float>(rect.bottom) * scaleY) + MARGIN, destHeight);
    return scaled;
}

bool CSizeTransformer::Rebuild(int sourceWidth, int sourceHeight)
{
    m_sourceWidth = -1;
    m_sourceHeight = -1;
    try {
        m_sourcePicture.assign(static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceHeight),
                               OPAQUE_BLACK);
    } catch (const std::bad_alloc&) {
        m_sourcePicture = {};
        g_vncLog.Print(LOG_WARNING_LEVEL, "size transformer: no memory for a %dx%d frame\n", sourceWidth, sourceHeight);
        return false;
    }
    if (!m_scaler.Configure(sourceWidth, sourceHeight, m_destWidth, m_destHeight))
        return false;
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_scaleX = static_cast<float>(m_destWidth) / static_cast<float>(sourceWidth);
    m_scaleY = static_cast<float>(m_destHeight) / static_cast<float>(sourceHeight);
    return true;
}

Rgb32Image CSizeTransformer::SourceImage()
{
    return Rgb32Image{m_sourcePicture.data(), m_sourceWidth, m_sourceHeight, m_sourceWidth};
}

int CSizeTransformer::Receive(CStreamBuffer* holder)
{
    if (!holder)
        return 1;
    CAutoLock lock(&m_renderLock);
    if (!m_running.load())
        return 1;
    const auto block = holder->Record();
    const std::span<const std::uint8_t> record = block->Bytes();
    if (record.size() < RECORD_HEADER_SIZE)
        return 1;
    const StreamRecordHeader header = ReadRecordHeader(record.data());
    if (!ValidSize(header.frameWidth, header.frameHeight))
        return 1;
    if (header.frameWidth == m_destWidth && header.frameHeight == m_destHeight)
        return 1;
    if (header.frameWidth != m_sourceWidth || header.frameHeight != m_sourceHeight) {
        if (!Rebuild(header.frameWidth, header.frameHeight))
            return 1;
    }
    switch (static_cast<StreamRecordType>(header.type)) {
    case StreamRecordType::Bitmap:
        if (header.flags & BITMAP_FLAG_UNSCALED)
            return 1;
        ScaleBitmap(*holder, record, header);
        break;
    case StreamRecordType::Cursor:
        ScaleCursor(*holder, record, header);
        break;
    default:
        ReplaceFrameSize(*holder, record);
        break;
    }
    return 1;
}

void CSizeTransformer::ScaleBitmap(CStreamBuffer& holder, std::span<const std::uint8_t> record,
                                   const StreamRecordHeader& header)
{
    const CRecordView view(record);
    const auto fields = view.Bitmap();
    if (!fields) {
        // Not even a bitmap record's fields: renders behind still see only
        // the output size.
        ReplaceFrameSize(holder, record);
        return;
    }
    // A record that does not decode leaves the picture as it stands; its
    // rectangle, kept inside the frame, is sent from that picture.
    m_codec.DecodeRectToImage(view.Bytes(), SourceImage());
    ScreenRect rect;
    rect.left = std::min<int>(fields->left, m_sourceWidth);
    rect.right = std::clamp<int>(fields->right, rect.left, m_sourceWidth);
    rect.top = std::min<int>(fields->top, m_sourceHeight);
    rect.bottom = std::clamp<int>(fields->bottom, rect.top, m_sourceHeight);
    const ScreenRect scaled = ScaledRect(rect, m_scaleX, m_scaleY, m_destWidth, m_destHeight);
    if (scaled.IsEmpty()) {
        ReplaceFrameSize(holder, record);
        return;
    }
    const std::size_t pixelBytes = static_cast<std::size_t>(scaled.Width()) * scaled.Height() * 2;
    try {
        if (m_rowBuffer.size() < pixelBytes)
            m_rowBuffer.resize(pixelBytes);
    } catch (const std::bad_alloc&) {
        ReplaceFrameSize(holder, record);
        return;
    }
    if (!m_scaler.ScaleRect(SourceImage(), scaled, m_rowBuffer.data())) {
        ReplaceFrameSize(holder, record);
        return;
    }
    const std::size_t compressed = Compress(pixelBytes);
    if (compressed == 0) {
        ReplaceFrameSize(holder, record);
        return;
    }
    std::vector<std::uint8_t> output(BITMAP_RECORD_OVERHEAD + compressed);
    std::copy_n(m_compressed.begin(), compressed, output.begin() + BITMAP_DATA_OFFSET);
    const RecordFrame frame{static_cast<std::uint16_t>(m_destWidth), static_cast<std::uint16_t>(m_destHeight),
                            header.timeMs};
    WriteBitmapRecordFrame(output.data(), frame, PIXEL_FORMAT_RGB555.bitsPerPixel, BitmapEncoding::Zlib, scaled,
                           compressed);
    // The incoming header stays, with the output frame size and the new length.
    StreamRecordHeader outputHeader = header;
    outputHeader.frameWidth = frame.width;
    outputHeader.frameHeight = frame.height;
    outputHeader.length = static_cast<std::uint32_t>(output.size());
    WriteRecordHeader(output.data(), outputHeader);
    holder.Replace(std::move(output));
}

std::size_t CSizeTransformer::Compress(std::size_t size)
{
    if (!m_deflateReady || deflateReset(m_deflate.get()) != Z_OK)
        return 0;
    const uLong bound = deflateBound(m_deflate.get(), static_cast<uLong>(size));
    try {
        if (m_compressed.size() < bound)
            m_compressed.resize(bound);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    z_stream_s& stream = *m_deflate;
    stream.next_in = m_rowBuffer.data();
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = m_compressed.data();
    stream.avail_out = static_cast<uInt>(m_compressed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return 0;
    return m_compressed.size() - stream.avail_out;
}

void CSizeTransformer::ScaleCursor(CStreamBuffer& holder, std::span<const std::uint8_t> record,
                                   const StreamRecordHeader&)
{
    const auto fields = CRecordView(record).Cursor();
    if (!fields) {
        ReplaceFrameSize(holder, record);
        return;
    }
    std::vector<std::uint8_t> output(record.begin(), record.end());
    WriteLe16(output.data(), FRAME_WIDTH_OFFSET, static_cast<std::uint16_t>(m_destWidth));
    WriteLe16(output.data(), FRAME_HEIGHT_OFFSET, static_cast<std::uint16_t>(m_destHeight));
    WriteLe16(output.data(), CURSOR_X_OFFSET, static_cast<std::uint16_t>(ScaleCoordinate(fields->shape.x, m_scaleX)));
    WriteLe16(output.data(), CURSOR_Y_OFFSET, static_cast<std::uint16_t>(ScaleCoordinate(fields->shape.y, m_scaleY)));
    holder.Replace(std::move(output));
}

void CSizeTransformer::ReplaceFrameSize(CStreamBuffer& holder, std::span<const std::uint8_t> record)
{
    std::vector<std::uint8_t> output(record.begin(), record.end());
    WriteLe16(output.data(), FRAME_WIDTH_OFFSET, static_cast<std::uint16_t>(m_destWidth));
    WriteLe16(output.data(), FRAME_HEIGHT_OFFSET, static_cast<std::uint16_t>(m_destHeight));
    holder.Replace(std::move(output));
}
