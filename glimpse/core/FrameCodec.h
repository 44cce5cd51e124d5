#pragma once

#include "glimpse/core/PixelFormat.h"
#include "glimpse/core/PixelTranslator.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/ScreenRect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct z_stream_s;

// How DecodeRect leaves the pixels in the frame image.
enum class PixelSwap
{
    None,
    // 16-bit pixels get their two bytes exchanged; 32-bit pixels get their
    // three colour bytes reversed and the top byte dropped. 8-bit pixels stay.
    Reverse,
};

// An RGB32 picture (0xFFRRGGBB a pixel, QImage::Format_RGB32) that
// DecodeRectToImage paints into; pixels outside it are clipped. Rows are
// strideInPixels apart (at least width); a picture without pixels or with a
// shorter stride is refused.
struct Rgb32Image
{
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideInPixels = 0;
};

// Turns rectangles of the screen buffer into the pixel data of bitmap records
// (Raw, Zlib, ZlibStream, Hextile) and bitmap records back into pixels. Each
// owner holds one codec: its own translation, scratch buffer, deflate stream
// (ZlibStream encoding, kept for the codec's life) and inflate stream (started
// by the first ZlibStream record decoded and never reset, so one codec decodes
// the ZlibStream records of exactly one stream, in order).
//
// Encoders and decoders check everything they are given: a rectangle outside
// the screen or frame, a buffer below the bound, a record whose data length is
// not what its encoding implies all give 0 and touch nothing out of bounds.
class CFrameCodec
{
public:
    CFrameCodec();
    virtual ~CFrameCodec();
    CFrameCodec(const CFrameCodec&) = delete;
    CFrameCodec& operator=(const CFrameCodec&) = delete;

    // Sets up the translation from the screen's layout (local) to the
    // requested record layout; width is the screen width in pixels. A
    // colour-mapped 8-bit request with true-colour input becomes BGR233.
    // Returns false when no translation exists for the pair.
    bool Init(const PixelFormat& local, const PixelFormat& output, int width, int height);

    const PixelFormat& LocalFormat() const { return m_local; }
    const PixelFormat& RequestedFormat() const { return m_requested; }
    const PixelFormat& OutputFormat() const { return m_output; }
    const CPixelTranslator& Translator() const { return m_translator; }

    std::size_t RawSize(int height, int width) const;
    // Output capacity for EncodeZlib and EncodeZlibStream: zlib's own worst
    // case for the raw size plus room for the sync-flush marker.
    std::size_t ZlibBound(int height, int width) const;
    // Output capacity for EncodeHextile.
    std::size_t HextileBound(int height, int width) const;
    // Output capacity for Encode with encoding: RawSize, ZlibBound or
    // HextileBound; 0 for a value that names no encoding.
    std::size_t Bound(BitmapEncoding encoding, int height, int width) const;

    // Each encoder translates rect (screen-buffer coordinates) and writes the
    // record data into output; returns the bytes written, 0 on failure.
    std::size_t EncodeRaw(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output, const ScreenRect& rect);
    std::size_t EncodeZlib(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                           const ScreenRect& rect);
    std::size_t EncodeZlibStream(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                                 const ScreenRect& rect);
    std::size_t EncodeHextile(std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                              const ScreenRect& rect);
    // The encoder that encoding names; 0 for a value that names none.
    std::size_t Encode(BitmapEncoding encoding, std::span<const std::uint8_t> screen, std::span<std::uint8_t> output,
                       const ScreenRect& rect);

    // Decodes a bitmap record into frameImage: top-down rows of the record's
    // frame width at the record's bits per pixel, no padding, at least frame
    // width x frame height pixels. The rectangle lands at its coordinates.
    bool DecodeRect(std::span<const std::uint8_t> record, std::span<std::uint8_t> frameImage, PixelSwap swap);
    // Decodes a bitmap record and paints it opaquely into an RGB32 picture at
    // the rectangle's coordinates, each component scaled as field x 255 / max.
    bool DecodeRectToImage(std::span<const std::uint8_t> record, const Rgb32Image& image);

private:
    bool Translatable(std::span<const std::uint8_t> screen, const ScreenRect& rect) const;
    std::uint8_t* TranslateToScratch(std::span<const std::uint8_t> screen, const ScreenRect& rect);
    void TranslateInto(std::span<const std::uint8_t> screen, std::uint8_t* output, const ScreenRect& rect) const;
    std::uint8_t* GrowScratch(std::size_t size);
    bool StartDeflate();
    bool StartInflate();
    bool InflateStream(std::span<const std::uint8_t> data, std::uint8_t* output, std::size_t size);
    // Decodes the record's pixels into a width x height area at destination.
    bool DecodePixels(const BitmapRecordFields& fields, std::uint8_t* destination, std::size_t rowBytes);

    PixelFormat m_local;
    PixelFormat m_requested;
    PixelFormat m_output;
    CPixelTranslator m_translator;
    bool m_ready = false;
    int m_width = 0;
    std::size_t m_sourceRowBytes = 0;
    std::vector<std::uint8_t> m_scratch;
    std::vector<std::uint8_t> m_decodeArea;
    std::unique_ptr<z_stream_s> m_deflate;
    bool m_deflateStarted = false;
    bool m_deflateBroken = false;
    std::unique_ptr<z_stream_s> m_inflate;
    bool m_inflateStarted = false;
};
