#include "glimpse/core/PixelTranslator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr PixelFormat RGB565{16, 16, 1, 1, 31, 63, 31, 11, 5, 0};
constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};
constexpr PixelFormat SCREEN_32_LITTLE{32, 24, 0, 1, 255, 255, 255, 16, 8, 0};

std::uint32_t TranslateOne(const CPixelTranslator& translator, std::uint32_t pixel, unsigned sourceBits,
                           unsigned outputBits)
{
    std::uint8_t in[4] = {};
    for (unsigned i = 0; i < sourceBits / 8; ++i)
        in[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
    std::uint8_t out[4] = {};
    translator.Translate(in, sizeof in, out, 1, 1);
    std::uint32_t value = 0;
    for (unsigned i = 0; i < outputBits / 8; ++i)
        value |= static_cast<std::uint32_t>(out[i]) << (8 * i);
    return value;
}

// Every output field from the rule (v x N + M / 2) / M, written out here
// independently of the table builders.
std::uint32_t Expected(std::uint32_t pixel, const PixelFormat& in, const PixelFormat& out)
{
    auto field = [&](std::uint8_t shift, std::uint32_t max, std::uint32_t outMax, std::uint8_t outShift) {
        const std::uint32_t v = (pixel >> shift) & max;
        return ((v * outMax + max / 2) / max) << outShift;
    };
    return field(in.redShift, in.redMax, out.redMax, out.redShift) |
           field(in.greenShift, in.greenMax, out.greenMax, out.greenShift) |
           field(in.blueShift, in.blueMax, out.blueMax, out.blueShift);
}

TEST(PixelTranslatorTest, PinnedTranslations)
{
    struct Case
    {
        const char* name;
        PixelFormat source;
        PixelFormat output;
        std::uint32_t pixel;
        std::uint32_t expected;
    } cases[] = {
        {"565 white to 555", RGB565, PIXEL_FORMAT_RGB555, 0xFFFF, 0x7FFF},
        {"565 green to 555 (g 32 -> 16)", RGB565, PIXEL_FORMAT_RGB555, 0x07E0, 0x03E0},
        {"565 green 32 alone", RGB565, PIXEL_FORMAT_RGB555, 32u << 5, 16u << 5},
        {"32-bit white to 233", SCREEN_32, PIXEL_FORMAT_BGR233, 0x00FFFFFF, 0xFF},
        {"32-bit grey 0x80 to 233", SCREEN_32, PIXEL_FORMAT_BGR233, 0x00808080, 0xA4},
        {"32-bit pure red to 555", SCREEN_32, PIXEL_FORMAT_RGB555, 0x00FF0000, 0x7C00},
        {"32-bit top byte ignored", SCREEN_32, PIXEL_FORMAT_RGB888, 0xAB123456, 0x00123456},
        {"565 white to 888", RGB565, PIXEL_FORMAT_RGB888, 0xFFFF, 0x00FFFFFF},
        // Byte order differs: 16- and 32-bit entries are stored swapped.
        {"little-endian source, swapped 555 entry",
         {16, 16, 0, 1, 31, 63, 31, 11, 5, 0},
         PIXEL_FORMAT_RGB555,
         0xFFFF,
         0xFF7F},
        {"little-endian source, swapped 888 entry", SCREEN_32_LITTLE, PIXEL_FORMAT_RGB888, 0x00112233, 0x33221100},
        {"little-endian source, 8-bit entry unswapped", SCREEN_32_LITTLE, PIXEL_FORMAT_BGR233, 0x00FFFFFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPixelTranslator translator;
        ASSERT_TRUE(translator.Build(c.source, c.output));
        EXPECT_EQ(TranslateOne(translator, c.pixel, c.source.bitsPerPixel, c.output.bitsPerPixel), c.expected);
    }
}

TEST(PixelTranslatorTest, SixteenBitTableMatchesTheRuleForEverySourceValue)
{
    for (const PixelFormat& output : {PIXEL_FORMAT_BGR233, PIXEL_FORMAT_RGB555, PIXEL_FORMAT_RGB888}) {
        SCOPED_TRACE(static_cast<int>(output.bitsPerPixel));
        CPixelTranslator translator;
        ASSERT_TRUE(translator.Build(RGB565, output));
        EXPECT_EQ(translator.GetMethod(), CPixelTranslator::Method::SingleTable);
        // One row of all 65536 source values.
        std::vector<std::uint8_t> source(65536 * 2);
        for (std::uint32_t v = 0; v < 65536; ++v) {
            source[v * 2] = static_cast<std::uint8_t>(v);
            source[v * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        const unsigned outBytes = output.bitsPerPixel / 8;
        std::vector<std::uint8_t> translated(65536 * outBytes);
        translator.Translate(source.data(), source.size(), translated.data(), 65536, 1);
        int mismatches = 0;
        for (std::uint32_t v = 0; v < 65536; ++v) {
            std::uint32_t got = 0;
            for (unsigned i = 0; i < outBytes; ++i)
                got |= static_cast<std::uint32_t>(translated[v * outBytes + i]) << (8 * i);
            if (got != Expected(v, RGB565, output) && ++mismatches < 5)
                ADD_FAILURE() << "source " << v << " gave " << got << ", expected " << Expected(v, RGB565, output);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PixelTranslatorTest, ComponentTablesMatchTheRuleAndHonourTheRowDistance)
{
    std::mt19937 random(7);
    constexpr int WIDTH = 9;
    constexpr int HEIGHT = 5;
    constexpr std::size_t ROW_BYTES = WIDTH * 4 + 12; // source rows with a gap after them
    std::vector<std::uint8_t> source(ROW_BYTES * HEIGHT, 0xEE);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const std::uint32_t p = random();
            pixels.push_back(p);
            for (int i = 0; i < 4; ++i)
                source[y * ROW_BYTES + x * 4 + i] = static_cast<std::uint8_t>(p >> (8 * i));
        }
    }
    for (const PixelFormat& output : {PIXEL_FORMAT_BGR233, PIXEL_FORMAT_RGB555, PIXEL_FORMAT_RGB888}) {
        SCOPED_TRACE(static_cast<int>(output.bitsPerPixel));
        CPixelTranslator translator;
        ASSERT_TRUE(translator.Build(SCREEN_32, output));
        EXPECT_EQ(translator.GetMethod(), CPixelTranslator::Method::ComponentTables);
        const unsigned outBytes = output.bitsPerPixel / 8;
        std::vector<std::uint8_t> translated(WIDTH * HEIGHT * outBytes + 1, 0x5A);
        translator.Translate(source.data(), ROW_BYTES, translated.data(), WIDTH, HEIGHT);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::uint32_t got = 0;
            for (unsigned b = 0; b < outBytes; ++b)
                got |= static_cast<std::uint32_t>(translated[i * outBytes + b]) << (8 * b);
            ASSERT_EQ(got, Expected(pixels[i], SCREEN_32, output)) << "pixel " << i;
        }
        EXPECT_EQ(translated.back(), 0x5A) << "wrote past width x height pixels";
    }
}

TEST(PixelTranslatorTest, RefusesLayoutsItCannotTranslate)
{
    struct Case
    {
        const char* name;
        PixelFormat source;
        PixelFormat output;
    } cases[] = {
        {"24-bit source", {24, 24, 1, 1, 255, 255, 255, 16, 8, 0}, PIXEL_FORMAT_RGB888},
        {"4-bit output", SCREEN_32, {4, 4, 1, 1, 1, 1, 1, 0, 1, 2}},
        {"zero maximum", {16, 16, 1, 1, 0, 63, 31, 11, 5, 0}, PIXEL_FORMAT_RGB555},
        {"field beyond the pixel", {16, 16, 1, 1, 31, 63, 31, 12, 5, 0}, PIXEL_FORMAT_RGB555},
        {"shift of 40", {32, 24, 1, 1, 255, 255, 255, 40, 8, 0}, PIXEL_FORMAT_RGB555},
        {"colour-mapped source", {8, 8, 1, 0, 0, 0, 0, 0, 0, 0}, PIXEL_FORMAT_RGB555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPixelTranslator translator;
        EXPECT_FALSE(translator.Build(c.source, c.output));
        EXPECT_EQ(translator.GetMethod(), CPixelTranslator::Method::None);
    }
}

} // namespace
