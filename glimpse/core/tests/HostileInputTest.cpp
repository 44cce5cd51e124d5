#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/fuzz/DecoderTarget.h"
#include "glimpse/core/tests/TestImages.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

Bytes BitmapRecord(const PixelFormat& output, BitmapEncoding encoding)
{
    const TestScreen screen = MakeScreen(35, 21, ScreenContent::Windows, 4);
    CFrameCodec codec;
    EXPECT_TRUE(codec.Init(SCREEN_32, output, screen.width, screen.height));
    const ScreenRect rect{2, 1, 35, 20};
    Bytes data(codec.Bound(encoding, rect.Height(), rect.Width()));
    data.resize(codec.Encode(encoding, screen.bytes, data, rect));
    return MakeBitmapRecord({35, 21, 0}, output.bitsPerPixel, encoding, rect, data);
}

struct EncodedRecord
{
    BitmapEncoding encoding;
    Bytes bytes;
};

std::vector<EncodedRecord> BitmapRecords()
{
    std::vector<EncodedRecord> records;
    for (const PixelFormat* output : {&PIXEL_FORMAT_BGR233, &PIXEL_FORMAT_RGB555, &PIXEL_FORMAT_RGB888})
        for (BitmapEncoding encoding :
             {BitmapEncoding::Raw, BitmapEncoding::Zlib, BitmapEncoding::ZlibStream, BitmapEncoding::Hextile})
            records.push_back({encoding, BitmapRecord(*output, encoding)});
    return records;
}

TEST(HostileInputTest, EveryTruncationOfABitmapRecordIsRefused)
{
    for (const auto& [encoding, record] : BitmapRecords()) {
        const DecoderTargetResult whole = RunDecoderTarget(record.data(), record.size());
        ASSERT_TRUE(whole.consistent);
        // The target decodes each record three times with one codec; a
        // ZlibStream record only decodes the first time, since the stream has
        // moved on after it.
        ASSERT_EQ(whole.decodedRecords, encoding == BitmapEncoding::ZlibStream ? 1 : 3);
        for (std::size_t length = 0; length < record.size(); ++length) {
            const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
            const DecoderTargetResult result = RunDecoderTarget(cut.data(), cut.size(), TargetParts::RecordsOnly);
            EXPECT_TRUE(result.consistent) << "cut at " << length;
            EXPECT_EQ(result.decodedRecords, 0) << "cut at " << length;
        }
    }
}

TEST(HostileInputTest, ChangedBytesNeverWriteOutsideTheRectangle)
{
    std::mt19937 random(99);
    for (const auto& [encoding, record] : BitmapRecords()) {
        for (int round = 0; round < 150; ++round) {
            Bytes damaged = record;
            // Damage the body only, so the view accepts most of them and the
            // decoders see the hostile data.
            for (int i = 0; i < 3; ++i)
                damaged[28 + random() % (damaged.size() - 28)] = static_cast<std::uint8_t>(random());
            ASSERT_TRUE(RunDecoderTarget(damaged.data(), damaged.size(), TargetParts::RecordsOnly).consistent)
                << "round " << round;
        }
    }
}

TEST(HostileInputTest, RandomBytesAreHandledSafely)
{
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        Bytes bytes(random() % 600);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        // Half of them get a plausible header so they reach the decoders.
        if (round % 2 && bytes.size() >= 44) {
            const std::uint16_t bpp[] = {8, 16, 32, 24};
            const std::uint16_t encodings[] = {0, 4, 8, 16};
            const auto header = MakeBitmapRecord(
                {static_cast<std::uint16_t>(1 + random() % 40), static_cast<std::uint16_t>(1 + random() % 40), 0},
                bpp[random() % 4], static_cast<BitmapEncoding>(encodings[random() % 4]),
                {0, 0, 1 + static_cast<int>(random() % 20), 1 + static_cast<int>(random() % 20)},
                Bytes(bytes.size() - 44));
            std::copy(header.begin(), header.begin() + 40, bytes.begin());
        }
        ASSERT_TRUE(RunDecoderTarget(bytes.data(), bytes.size()).consistent) << "round " << round;
    }
}

} // namespace
