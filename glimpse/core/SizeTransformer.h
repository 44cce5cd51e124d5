#pragma once

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/PictureScaler.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/ScreenRect.h"
#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

struct z_stream_s;

// A render that rescales the picture of the stream to a fixed output size by
// giving each record's holder a rescaled record, so every render attached
// after it to the same source receives records of the output size.
//
// It keeps the whole current source frame as an RGB32 picture: each bitmap
// record is decoded into it, and the record is replaced by the output
// rectangle that covers it (grown by 2 pixels each side for the smoothing of
// the scaler) as RGB555 in one zlib stream. Cursor records get their position
// scaled, every other record the output frame size. Records that already have
// the output size, bitmap records flagged BITMAP_FLAG_UNSCALED and records
// whose frame size is 0 or above 8192 pass unchanged.
//
// Receive runs on the producing thread under the source's list lock and takes
// the render lock; the holder's record is replaced, never changed in place.
class CSizeTransformer : public CRender
{
public:
    static constexpr int MAX_SIZE = 8192;
    // Pixels added on each side of a scaled rectangle.
    static constexpr int MARGIN = 2;

    CSizeTransformer(std::int32_t destWidth, std::int32_t destHeight);
    ~CSizeTransformer() override;

    // Fails with the last error "启动失败" when an output dimension is not in
    // 1..8192.
    int Init() override;
    void Close() override;
    // Always returns 1; never keeps the holder.
    int Receive(CStreamBuffer* holder) override;

    // The output rectangle for source rectangle rect (inside the source
    // frame): int(edge x scale) grown by MARGIN, clamped to the output.
    static ScreenRect ScaledRect(const ScreenRect& rect, float scaleX, float scaleY, int destWidth, int destHeight);

private:
    bool Rebuild(int sourceWidth, int sourceHeight);
    void ScaleBitmap(CStreamBuffer& holder, std::span<const std::uint8_t> record, const StreamRecordHeader& header);
    void ScaleCursor(CStreamBuffer& holder, std::span<const std::uint8_t> record, const StreamRecordHeader& header);
    void ReplaceFrameSize(CStreamBuffer& holder, std::span<const std::uint8_t> record);
    // Compresses m_rowBuffer[0, size) as one zlib stream at the fastest level
    // into m_compressed; the compressed length, 0 on failure.
    std::size_t Compress(std::size_t size);
    Rgb32Image SourceImage();

    CFrameCodec m_codec;
    const std::int32_t m_destWidth;
    const std::int32_t m_destHeight;
    std::int32_t m_sourceWidth = -1;
    std::int32_t m_sourceHeight = -1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::vector<std::uint32_t> m_sourcePicture;
    CPictureScaler m_scaler;
    std::vector<std::uint8_t> m_rowBuffer;
    std::vector<std::uint8_t> m_compressed;
    std::unique_ptr<z_stream_s> m_deflate;
    bool m_deflateReady = false;
};
