#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/TestImages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};
constexpr PixelFormat COLOUR_MAPPED_8{8, 8, 1, 0, 0, 0, 0, 0, 0, 0};

const BitmapEncoding ALL_ENCODINGS[] = {BitmapEncoding::Raw, BitmapEncoding::Zlib, BitmapEncoding::ZlibStream,
                                        BitmapEncoding::Hextile};
const PixelFormat* const ALL_OUTPUTS[] = {&PIXEL_FORMAT_BGR233, &PIXEL_FORMAT_RGB555, &PIXEL_FORMAT_RGB888};

// Encodes rect of the screen into a whole bitmap record.
Bytes EncodeRecord(CFrameCodec& codec, const TestScreen& screen, BitmapEncoding encoding, const ScreenRect& rect)
{
    const std::size_t bound = codec.Bound(encoding, rect.Height(), rect.Width());
    Bytes record(BITMAP_RECORD_OVERHEAD + bound);
    const std::size_t length =
        codec.Encode(encoding, screen.bytes, std::span(record.data() + BITMAP_DATA_OFFSET, bound), rect);
    if (length == 0)
        return {};
    record.resize(BITMAP_RECORD_OVERHEAD + length);
    const RecordFrame frame{static_cast<std::uint16_t>(screen.width), static_cast<std::uint16_t>(screen.height), 40};
    WriteBitmapRecordFrame(record.data(), frame, codec.OutputFormat().bitsPerPixel, encoding, rect, length);
    return record;
}

// The frame image rows of rect, in record layout.
Bytes CutRect(const Bytes& frameImage, int frameWidth, const ScreenRect& rect, unsigned bytesPerPixel)
{
    Bytes pixels;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const auto row = frameImage.begin() + (static_cast<std::ptrdiff_t>(y) * frameWidth + rect.left) * bytesPerPixel;
        pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(rect.Width()) * bytesPerPixel);
    }
    return pixels;
}

TEST(FrameCodecTest, InitChoosesTheTranslation)
{
    struct Case
    {
        const char* name;
        PixelFormat local;
        PixelFormat output;
        bool succeeds;
        PixelFormat effective;
        CPixelTranslator::Method method;
    } cases[] = {
        {"equal 32-bit layouts copy", PIXEL_FORMAT_RGB888, PIXEL_FORMAT_RGB888, true, PIXEL_FORMAT_RGB888,
         CPixelTranslator::Method::Copy},
        {"equal 555 layouts copy", PIXEL_FORMAT_RGB555, PIXEL_FORMAT_RGB555, true, PIXEL_FORMAT_RGB555,
         CPixelTranslator::Method::Copy},
        {"depth 24 screen to 32-bit output", SCREEN_32, PIXEL_FORMAT_RGB888, true, PIXEL_FORMAT_RGB888,
         CPixelTranslator::Method::ComponentTables},
        {"colour-mapped request becomes BGR233", SCREEN_32, COLOUR_MAPPED_8, true, PIXEL_FORMAT_BGR233,
         CPixelTranslator::Method::ComponentTables},
        {"colour-mapped both sides copy", COLOUR_MAPPED_8, COLOUR_MAPPED_8, true, COLOUR_MAPPED_8,
         CPixelTranslator::Method::Copy},
        {"24-bit screen",
         {24, 24, 1, 1, 255, 255, 255, 16, 8, 0},
         PIXEL_FORMAT_RGB888,
         false,
         PIXEL_FORMAT_RGB888,
         CPixelTranslator::Method::Copy},
        {"colour-mapped 16-bit output",
         SCREEN_32,
         {16, 16, 1, 0, 0, 0, 0, 0, 0, 0},
         false,
         {16, 16, 1, 0, 0, 0, 0, 0, 0, 0},
         CPixelTranslator::Method::Copy},
        {"colour-mapped screen to true colour", COLOUR_MAPPED_8, PIXEL_FORMAT_RGB555, false, PIXEL_FORMAT_RGB555,
         CPixelTranslator::Method::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameCodec codec;
        EXPECT_EQ(codec.Init(c.local, c.output, 64, 64), c.succeeds);
        EXPECT_EQ(codec.OutputFormat(), c.effective);
        EXPECT_EQ(codec.RequestedFormat(), c.output);
        if (c.succeeds) {
            EXPECT_EQ(codec.Translator().GetMethod(), c.method);
        }
        const TestScreen screen = MakeScreen(64, 64, ScreenContent::Photo, 1);
        Bytes output(codec.HextileBound(4, 4) + codec.RawSize(4, 4) + 64);
        EXPECT_EQ(codec.EncodeRaw(screen.bytes, output, {0, 0, 4, 4}) != 0, c.succeeds);
    }
}

TEST(FrameCodecTest, EveryEncodingAndDepthRoundTripsRandomAndStructuredImages)
{
    constexpr int WIDTH = 101;
    constexpr int HEIGHT = 67;
    const ScreenRect rects[] = {{0, 0, WIDTH, HEIGHT}, {7, 5, 7 + 37, 5 + 21}, {100, 66, 101, 67}, {16, 16, 33, 48}};
    for (ScreenContent content :
         {ScreenContent::Random, ScreenContent::Text, ScreenContent::Windows, ScreenContent::Photo}) {
        const TestScreen screen = MakeScreen(WIDTH, HEIGHT, content, 11);
        for (const PixelFormat* output : ALL_OUTPUTS) {
            for (BitmapEncoding encoding : ALL_ENCODINGS) {
                SCOPED_TRACE(testing::Message()
                             << "content " << static_cast<int>(content) << ", bpp " << int{output->bitsPerPixel}
                             << ", encoding " << static_cast<int>(encoding));
                CFrameCodec encoder;
                CFrameCodec decoder;
                ASSERT_TRUE(encoder.Init(SCREEN_32, *output, WIDTH, HEIGHT));
                const unsigned bytesPerPixel = output->bitsPerPixel / 8;
                Bytes frame(static_cast<std::size_t>(WIDTH) * HEIGHT * bytesPerPixel, 0xA5);
                for (const ScreenRect& rect : rects) {
                    const Bytes record = EncodeRecord(encoder, screen, encoding, rect);
                    ASSERT_FALSE(record.empty());
                    ASSERT_TRUE(decoder.DecodeRect(record, frame, PixelSwap::None));
                    ASSERT_EQ(CutRect(frame, WIDTH, rect, bytesPerPixel), ReferencePixels(screen, rect, *output));
                }
            }
        }
    }
}

TEST(FrameCodecTest, ZlibStreamNeedsEveryRecordFromTheFirstInOrder)
{
    const TestScreen screen = MakeScreen(64, 48, ScreenContent::Text, 3);
    CFrameCodec encoder;
    ASSERT_TRUE(encoder.Init(SCREEN_32, PIXEL_FORMAT_RGB555, 64, 48));
    std::vector<Bytes> records;
    for (int i = 0; i < 6; ++i) {
        const ScreenRect rect{(i % 4) * 16, (i / 4) * 16, (i % 4) * 16 + 16, (i / 4) * 16 + 16};
        records.push_back(EncodeRecord(encoder, screen, BitmapEncoding::ZlibStream, rect));
        ASSERT_FALSE(records.back().empty());
    }
    // Later records refer back to earlier ones: the same text compresses
    // smaller the second time.
    const Bytes repeat = EncodeRecord(encoder, screen, BitmapEncoding::ZlibStream, {0, 0, 16, 16});
    EXPECT_LT(repeat.size(), records[0].size());
    records.push_back(repeat);

    CFrameCodec viewer;
    Bytes frame(64 * 48 * 2);
    for (const Bytes& record : records)
        ASSERT_TRUE(viewer.DecodeRect(record, frame, PixelSwap::None));
    for (const ScreenRect& covered : {ScreenRect{0, 0, 64, 16}, ScreenRect{0, 16, 32, 32}})
        EXPECT_EQ(CutRect(frame, 64, covered, 2), ReferencePixels(screen, covered, PIXEL_FORMAT_RGB555));

    // A viewer that joins at the second record cannot decode it.
    CFrameCodec lateJoiner;
    EXPECT_FALSE(lateJoiner.DecodeRect(records[1], frame, PixelSwap::None));
}

TEST(FrameCodecTest, DeflateCapacityHoldsTinyAndIncompressibleRectangles)
{
    for (const PixelFormat* output : ALL_OUTPUTS) {
        SCOPED_TRACE(int{output->bitsPerPixel});
        const TestScreen screen = MakeScreen(40, 40, ScreenContent::Random, 5);
        CFrameCodec encoder;
        CFrameCodec decoder;
        ASSERT_TRUE(encoder.Init(SCREEN_32, *output, 40, 40));
        Bytes frame(40 * 40 * 4);
        // Each record uses exactly the bound as its output buffer.
        for (const ScreenRect& rect : {ScreenRect{0, 0, 1, 1}, ScreenRect{3, 3, 5, 4}, ScreenRect{0, 0, 40, 40}}) {
            for (BitmapEncoding encoding : {BitmapEncoding::Zlib, BitmapEncoding::ZlibStream}) {
                const Bytes record = EncodeRecord(encoder, screen, encoding, rect);
                ASSERT_FALSE(record.empty());
                EXPECT_LE(record.size() - BITMAP_RECORD_OVERHEAD, encoder.ZlibBound(rect.Height(), rect.Width()));
                ASSERT_TRUE(decoder.DecodeRect(record, frame, PixelSwap::None));
            }
        }
    }
}

TEST(FrameCodecTest, EncodersRefuseRectanglesAndBuffersThatDoNotFit)
{
    const TestScreen screen = MakeScreen(32, 32, ScreenContent::Windows, 2);
    CFrameCodec codec;
    Bytes output(1 << 16);
    EXPECT_EQ(codec.EncodeRaw(screen.bytes, output, {0, 0, 4, 4}), 0u) << "not set up";
    ASSERT_TRUE(codec.Init(SCREEN_32, PIXEL_FORMAT_RGB888, 32, 32));
    const std::span<const std::uint8_t> shortScreen(screen.bytes.data(), screen.bytes.size() - 1);
    for (BitmapEncoding encoding : ALL_ENCODINGS) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const auto encode = [&](std::span<const std::uint8_t> s, std::span<std::uint8_t> o, const ScreenRect& r) {
            return codec.Encode(encoding, s, o, r);
        };
        EXPECT_EQ(encode(screen.bytes, output, {-1, 0, 4, 4}), 0u);
        EXPECT_EQ(encode(screen.bytes, output, {0, 0, 33, 4}), 0u);
        EXPECT_EQ(encode(screen.bytes, output, {0, 30, 4, 33}), 0u);
        EXPECT_EQ(encode(screen.bytes, output, {4, 4, 4, 8}), 0u);
        EXPECT_EQ(encode(shortScreen, output, {0, 0, 32, 32}), 0u);
        EXPECT_EQ(encode(screen.bytes, std::span<std::uint8_t>(output.data(), 63), {0, 0, 4, 4}), 0u);
        EXPECT_GT(encode(screen.bytes, output, {28, 28, 32, 32}), 0u);
    }
    // A value that names no encoding (one from a damaged or hostile record).
    const auto unknown = static_cast<BitmapEncoding>(3);
    EXPECT_EQ(codec.Bound(unknown, 4, 4), 0u);
    EXPECT_EQ(codec.Encode(unknown, screen.bytes, output, {0, 0, 4, 4}), 0u);
}

TEST(FrameCodecTest, SwapFlagReversesColourBytes)
{
    struct Case
    {
        std::uint16_t bitsPerPixel;
        Bytes pixel;
        Bytes swapped;
    } cases[] = {
        {8, {0xA4}, {0xA4}},
        {16, {0x34, 0x12}, {0x12, 0x34}},
        // 0x00112233 becomes 0x33221100.
        {32, {0x33, 0x22, 0x11, 0x00}, {0x00, 0x11, 0x22, 0x33}},
        {32, {0x33, 0x22, 0x11, 0xFF}, {0x00, 0x11, 0x22, 0x33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        const Bytes record = MakeBitmapRecord({2, 1, 0}, c.bitsPerPixel, BitmapEncoding::Raw, {1, 0, 2, 1}, c.pixel);
        CFrameCodec codec;
        Bytes frame(2 * c.pixel.size(), 0x77);
        ASSERT_TRUE(codec.DecodeRect(record, frame, PixelSwap::Reverse));
        EXPECT_EQ(Bytes(frame.begin() + c.pixel.size(), frame.end()), c.swapped);
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + c.pixel.size()), Bytes(c.pixel.size(), 0x77));
    }
}

TEST(FrameCodecTest, DecodeToImageScalesComponentsAndClips)
{
    struct Case
    {
        std::uint16_t bitsPerPixel;
        Bytes pixels; // two pixels
        std::uint32_t first;
        std::uint32_t second;
    } cases[] = {
        {8, {0xFF, 0x07}, 0xFFFFFFFF, 0xFFFF0000}, // BGR233: red field 7 -> 255
        {8, {0xA4, 0x40}, 0xFF9191AA, 0xFF000055}, // 4 -> 145, blue 2 -> 170, 1 -> 85
        {16, {0x00, 0x7C, 0x1F, 0x00}, 0xFFFF0000, 0xFF0000FF},
        {16, {0x10, 0x42, 0xE0, 0x03}, 0xFF838383, 0xFF00FF00}, // 16 -> 131, green 31 -> 255
        {32, {0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00}, 0xFF123456, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        const Bytes record = MakeBitmapRecord({4, 4, 0}, c.bitsPerPixel, BitmapEncoding::Raw, {1, 2, 3, 3}, c.pixels);
        CFrameCodec codec;
        std::vector<std::uint32_t> pixels(4 * 4, 0x12345678);
        ASSERT_TRUE(codec.DecodeRectToImage(record, {pixels.data(), 4, 4, 4}));
        EXPECT_EQ(pixels[2 * 4 + 1], c.first);
        EXPECT_EQ(pixels[2 * 4 + 2], c.second);
        EXPECT_EQ(pixels[2 * 4 + 3], 0x12345678u);

        // A picture only 2 pixels wide keeps the first pixel and clips the second.
        std::vector<std::uint32_t> narrow(2 * 4, 0x12345678);
        ASSERT_TRUE(codec.DecodeRectToImage(record, {narrow.data(), 2, 4, 2}));
        EXPECT_EQ(narrow[2 * 2 + 1], c.first);
        EXPECT_EQ(narrow[3 * 2], 0x12345678u);

        EXPECT_FALSE(codec.DecodeRectToImage(record, {pixels.data(), 4, 4, 3})) << "stride shorter than a row";
        EXPECT_FALSE(codec.DecodeRectToImage(record, {nullptr, 4, 4, 4}));
    }
}

TEST(FrameCodecTest, DecodersRefuseRecordsThatLieAboutTheirRectangle)
{
    const Bytes four{1, 2, 3, 4};
    auto bitmap = [](std::uint16_t bpp, BitmapEncoding encoding, ScreenRect rect, const Bytes& data) {
        return MakeBitmapRecord({8, 8, 0}, bpp, encoding, rect, data);
    };
    Bytes zlibWrongSize(64);
    uLongf zlibLength = zlibWrongSize.size();
    const Bytes fivePixels{1, 2, 3, 4, 5};
    compress(zlibWrongSize.data(), &zlibLength, fivePixels.data(), fivePixels.size());
    zlibWrongSize.resize(zlibLength);
    Bytes zlibTooLong(64);
    zlibLength = zlibTooLong.size();
    const Bytes threePixels{1, 2, 3};
    compress(zlibTooLong.data(), &zlibLength, threePixels.data(), threePixels.size());
    zlibTooLong.resize(zlibLength);

    const Bytes whole = bitmap(8, BitmapEncoding::Raw, {0, 0, 2, 2}, four);
    struct Case
    {
        const char* name;
        Bytes record;
    } cases[] = {
        {"not a bitmap", MakeKeyFrameRecord({8, 8, 0})},
        {"truncated", Bytes(whole.begin(), whole.end() - 1)},
        {"24 bits per pixel", bitmap(24, BitmapEncoding::Raw, {0, 0, 1, 1}, Bytes{1, 2, 3})},
        {"unknown encoding", bitmap(8, static_cast<BitmapEncoding>(2), {0, 0, 2, 2}, four)},
        {"right beyond the frame", bitmap(8, BitmapEncoding::Raw, {7, 0, 9, 2}, four)},
        {"bottom beyond the frame", bitmap(8, BitmapEncoding::Raw, {0, 7, 2, 9}, four)},
        {"right before left", bitmap(8, BitmapEncoding::Raw, {2, 0, 0, 2}, four)},
        {"empty rectangle", bitmap(8, BitmapEncoding::Raw, {2, 2, 2, 2}, {})},
        {"raw data short", bitmap(8, BitmapEncoding::Raw, {0, 0, 2, 2}, Bytes{1, 2, 3})},
        {"raw data long", bitmap(8, BitmapEncoding::Raw, {0, 0, 1, 1}, four)},
        {"zlib garbage", bitmap(8, BitmapEncoding::Zlib, {0, 0, 2, 2}, four)},
        {"zlib inflates beyond the rectangle", bitmap(8, BitmapEncoding::Zlib, {0, 0, 2, 2}, zlibWrongSize)},
        {"zlib inflates short of the rectangle", bitmap(8, BitmapEncoding::Zlib, {0, 0, 2, 2}, zlibTooLong)},
        {"zlib stream garbage", bitmap(8, BitmapEncoding::ZlibStream, {0, 0, 2, 2}, four)},
        {"hextile truncated", bitmap(8, BitmapEncoding::Hextile, {0, 0, 2, 2}, Bytes{0x01, 1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameCodec codec;
        Bytes frame(8 * 8 * 4, 0x3C);
        EXPECT_FALSE(codec.DecodeRect(c.record, frame, PixelSwap::None));
        std::vector<std::uint32_t> image(8 * 8);
        EXPECT_FALSE(codec.DecodeRectToImage(c.record, {image.data(), 8, 8, 8}));
    }

    // A frame image smaller than the record's frame is refused.
    CFrameCodec codec;
    Bytes small(8 * 8 - 1);
    EXPECT_FALSE(codec.DecodeRect(bitmap(8, BitmapEncoding::Raw, {0, 0, 2, 2}, four), small, PixelSwap::None));
}

} // namespace
