#include "glimpse/core/fuzz/DecoderTarget.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/PackWalker.h"
#include "glimpse/core/RecordFramer.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/RecordingFile.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

namespace {

constexpr std::uint8_t UNTOUCHED = 0xCD;
constexpr std::size_t GUARD_BYTES = 64;
constexpr std::size_t MAX_FRAME_PIXELS = std::size_t{1} << 14;
constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

// Reads every field a consumer would read.
std::uint64_t TouchFields(const CRecordView& view)
{
    std::uint64_t sum = view.Length() + view.Type();
    if (auto bitmap = view.Bitmap())
        sum += bitmap->data.size() + bitmap->right;
    if (auto cursor = view.Cursor())
        sum += cursor->compressedImage.size() + static_cast<std::uint16_t>(cursor->shape.x);
    if (auto index = view.Index()) {
        for (std::uint32_t i = 0; i < index->count; ++i)
            sum += index->Entry(i).offset;
    }
    if (auto event = view.CustomEvent())
        sum += event->text.size() ? static_cast<unsigned char>(event->text.back()) : 0;
    if (auto reply = view.ConnectReply())
        sum += reply->controlOffered;
    return sum;
}

// Decodes one record twice with the same codec (a ZlibStream record the
// second time continues the stream) and checks that nothing outside the
// record's rectangle changed.
void DecodeRecord(std::span<const std::uint8_t> bytes, DecoderTargetResult& result)
{
    const CRecordView view(bytes);
    const auto bitmap = view.Bitmap();
    if (!bitmap)
        return;
    const std::size_t frameWidth = view.Header().frameWidth;
    const std::size_t frameHeight = view.Header().frameHeight;
    const unsigned bytesPerPixel = std::max(1u, bitmap->bitsPerPixel / 8u);
    std::size_t pixels = frameWidth * frameHeight;
    // Oversized frames get a deliberately short image, which must be refused.
    const bool shortImage = pixels > MAX_FRAME_PIXELS;
    if (shortImage)
        pixels = 16;
    std::vector<std::uint8_t> frame(pixels * bytesPerPixel + GUARD_BYTES, UNTOUCHED);
    const std::span<std::uint8_t> image(frame.data(), frame.size() - GUARD_BYTES);

    CFrameCodec codec;
    for (PixelSwap swap : {PixelSwap::None, PixelSwap::Reverse}) {
        std::fill(frame.begin(), frame.end(), UNTOUCHED);
        const bool decoded = codec.DecodeRect(bytes, image, swap);
        if (decoded) {
            ++result.decodedRecords;
            if (shortImage)
                result.consistent = false;
        }
        // Decoding writes only inside the record's rectangle, also when it
        // fails halfway; the guard bytes after the image never change.
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] == UNTOUCHED)
                continue;
            const std::size_t pixel = i / bytesPerPixel;
            const std::size_t x = frameWidth ? pixel % frameWidth : 0;
            const std::size_t y = frameWidth ? pixel / frameWidth : 0;
            if (i >= image.size() || x < bitmap->left || x >= bitmap->right || y < bitmap->top || y >= bitmap->bottom)
                result.consistent = false;
        }
    }

    // The picture is smaller than the frame on purpose: decoding clips.
    std::vector<std::uint32_t> picture(32 * 16, 0);
    if (codec.DecodeRectToImage(bytes, {picture.data(), 32, 16, 32}))
        ++result.decodedRecords;
}

std::vector<std::uint8_t> EncodeTo(CFrameCodec& codec, BitmapEncoding encoding, std::span<const std::uint8_t> screen,
                                   const ScreenRect& rect, std::uint16_t frameWidth, std::uint16_t frameHeight)
{
    const std::size_t bound = codec.Bound(encoding, rect.Height(), rect.Width());
    std::vector<std::uint8_t> record(BITMAP_RECORD_OVERHEAD + bound);
    const std::size_t length =
        codec.Encode(encoding, screen, std::span(record.data() + BITMAP_DATA_OFFSET, bound), rect);
    if (length == 0)
        return {};
    record.resize(BITMAP_RECORD_OVERHEAD + length);
    WriteBitmapRecordFrame(record.data(), {frameWidth, frameHeight, 0}, codec.OutputFormat().bitsPerPixel, encoding,
                           rect, length);
    return record;
}

// The bytes after the first one as a 32-bit screen whose width and record
// layout the first byte picks: every encoding must decode to what Raw holds.
void RoundTripScreen(const std::uint8_t* data, std::size_t size, DecoderTargetResult& result)
{
    if (size < 5)
        return;
    const PixelFormat* const outputs[] = {&PIXEL_FORMAT_BGR233, &PIXEL_FORMAT_RGB555, &PIXEL_FORMAT_RGB888};
    const PixelFormat& output = *outputs[data[0] % 3];
    const int width = 1 + data[0] / 3 % 24;
    const int height = std::min<int>(24, static_cast<int>((size - 1) / (width * 4)));
    if (height == 0)
        return;
    const std::span<const std::uint8_t> screen(data + 1, static_cast<std::size_t>(width) * height * 4);
    const ScreenRect rect{0, 0, width, height};
    CFrameCodec encoder;
    if (!encoder.Init(SCREEN_32, output, width, height))
        return;
    const auto raw = EncodeTo(encoder, BitmapEncoding::Raw, screen, rect, width, height);
    const auto expected = CRecordView(raw).Bitmap();
    if (!expected) {
        result.consistent = false;
        return;
    }
    CFrameCodec decoder;
    std::vector<std::uint8_t> frame(expected->data.size());
    for (BitmapEncoding encoding : {BitmapEncoding::Zlib, BitmapEncoding::ZlibStream, BitmapEncoding::Hextile}) {
        const auto record = EncodeTo(encoder, encoding, screen, rect, width, height);
        std::fill(frame.begin(), frame.end(), 0);
        if (record.empty() || !decoder.DecodeRect(record, frame, PixelSwap::None) ||
            !std::equal(frame.begin(), frame.end(), expected->data.begin(), expected->data.end()))
            result.consistent = false;
    }
}

// The bytes as a recording file: its index, every record its index names, and
// its records one by one from the start. Every record read must be a valid,
// complete record inside the file.
void ReadAsRecordingFile(const std::uint8_t* data, std::size_t size, DecoderTargetResult& result)
{
    if (size == 0)
        return;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return;
    const auto check = [&](std::int64_t position, const std::vector<std::uint8_t>& record) {
        const CRecordView view(record);
        if (!view.IsValid() || view.Length() > RECORDING_MAX_RECORD ||
            position + static_cast<std::int64_t>(record.size()) > static_cast<std::int64_t>(size) ||
            !std::equal(record.begin(), record.end(), data + position))
            result.consistent = false;
    };
    std::vector<std::uint8_t> record;
    SRecordingIndex index;
    if (ReadRecordingIndex(file, index)) {
        if (index.offset + static_cast<std::int64_t>(INDEX_ENTRIES_OFFSET) > static_cast<std::int64_t>(size))
            result.consistent = false;
        for (const auto& [timeMs, offset] : index.entries) {
            if (ReadRecordingRecord(file, offset, record) == ERecordRead::Read)
                check(offset, record);
        }
    }
    std::int64_t position = 0;
    for (int count = 0; count < 4096 && ReadRecordingRecord(file, position, record) == ERecordRead::Read; ++count) {
        check(position, record);
        position += static_cast<std::int64_t>(record.size());
    }
    std::fclose(file);
}

// Reads the bytes as a viewer's messages, as the TCP render does: every
// framed message lies inside the bytes and its typed fields are read.
std::uint64_t ReadAsViewerMessages(std::span<const std::uint8_t> bytes)
{
    std::uint64_t sum = 0;
    while (true) {
        const ViewerFrame frame = FrameViewerMessage(bytes);
        if (frame.status != ViewerFrameStatus::Complete)
            return sum;
        const ViewerMessage& message = frame.message;
        sum += message.Pointer().x + message.Key().keysym + message.Connect().courseType;
        bytes = bytes.subspan(message.bytes.size());
    }
}

// Feeds the bytes to the TCP source's framing in uneven pieces, through a
// small buffer, and decodes what it frames.
void ReadAsRecordStream(std::span<const std::uint8_t> bytes, DecoderTargetResult& result)
{
    CRecordFramer framer(4096);
    std::size_t piece = 1;
    while (!bytes.empty()) {
        const std::span<std::uint8_t> space = framer.FreeSpace();
        const std::size_t count = std::min({piece, space.size(), bytes.size()});
        std::copy_n(bytes.begin(), count, space.begin());
        framer.Commit(count);
        bytes = bytes.subspan(count);
        piece = piece * 3 + 1;
        while (true) {
            const CRecordFramer::Result next = framer.Next();
            if (next.status == CRecordFramer::Status::Broken)
                return;
            if (next.status == CRecordFramer::Status::NeedMore)
                break;
            // Only consistency counts from here: the records were decoded
            // above already, so they are not counted twice.
            DecoderTargetResult framed;
            DecodeRecord(next.record, framed);
            result.consistent = result.consistent && framed.consistent;
        }
    }
}

} // namespace

DecoderTargetResult RunDecoderTarget(const std::uint8_t* data, std::size_t size, TargetParts parts)
{
    DecoderTargetResult result;
    const std::span<const std::uint8_t> bytes(data, size);
    const CRecordView view(bytes);
    volatile std::uint64_t sink = TouchFields(view);
    DecodeRecord(bytes, result);

    CPackWalker walker(bytes);
    while (auto inner = walker.Next()) {
        sink = sink + TouchFields(CRecordView(*inner));
        DecodeRecord(*inner, result);
    }
    ReadAsRecordingFile(data, size, result);
    sink = sink + ReadAsViewerMessages(bytes);
    ReadAsRecordStream(bytes, result);
    if (parts == TargetParts::RecordsAndScreens)
        RoundTripScreen(data, size, result);
    return result;
}
