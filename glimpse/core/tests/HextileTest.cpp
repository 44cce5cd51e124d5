#include "glimpse/core/Hextile.h"
#include "glimpse/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A screen already in the record layout, so the pixel values in the tests are
// the bytes on the wire.
struct Screen
{
    int width;
    int height;
    std::vector<std::uint16_t> pixels;

    std::uint16_t& At(int x, int y) { return pixels[y * width + x]; }
};

Screen Filled(int width, int height, std::uint16_t colour)
{
    return Screen{width, height, std::vector<std::uint16_t>(width * height, colour)};
}

Bytes Encode(CFrameCodec& codec, const Screen& screen, int bitsPerPixel, ScreenRect rect = {})
{
    if (rect.IsEmpty())
        rect = {0, 0, screen.width, screen.height};
    Bytes bytes;
    for (std::uint16_t p : screen.pixels) {
        bytes.push_back(static_cast<std::uint8_t>(p));
        if (bitsPerPixel == 16)
            bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    }
    Bytes output(codec.HextileBound(rect.Height(), rect.Width()));
    const std::size_t length = codec.EncodeHextile(bytes, output, rect);
    output.resize(length);
    return output;
}

Bytes Encode(const Screen& screen, int bitsPerPixel)
{
    CFrameCodec codec;
    const PixelFormat& format = bitsPerPixel == 8 ? PIXEL_FORMAT_BGR233 : PIXEL_FORMAT_RGB555;
    EXPECT_TRUE(codec.Init(format, format, screen.width, screen.height));
    return Encode(codec, screen, bitsPerPixel);
}

Screen Checkerboard(std::uint16_t a, std::uint16_t b)
{
    Screen screen = Filled(16, 16, a);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 2)
                screen.At(x, y) = b;
    return screen;
}

TEST(HextileTest, SolidTileEqualToThePreviousBackgroundIsOneZeroByte)
{
    EXPECT_EQ(Encode(Filled(32, 16, 0x5A), 8), (Bytes{0x02, 0x5A, 0x00}));
    EXPECT_EQ(Encode(Filled(16, 32, 0x1234), 16), (Bytes{0x02, 0x34, 0x12, 0x00}));
}

TEST(HextileTest, TwoColourTileWithUnchangedColoursWritesNeitherColour)
{
    Screen screen = Filled(32, 16, 0x11);
    for (int tile = 0; tile < 2; ++tile)
        for (int y = 2; y < 5; ++y)
            for (int x = 1; x < 3; ++x)
                screen.At(tile * 16 + x, y) = 0xEE;
    const Bytes expected{
        0x0E, 0x11, 0xEE, 0x01, 0x12, 0x12, // bg + fg + subrects: one 2 x 3 at (1, 2)
        0x08, 0x01, 0x12, 0x12,             // subrects only
    };
    EXPECT_EQ(Encode(screen, 8), expected);
}

TEST(HextileTest, CheckerboardIsRawAtEightBitsButSubrectsAtSixteen)
{
    const Bytes eight = Encode(Checkerboard(0x00, 0xFF), 8);
    ASSERT_EQ(eight.size(), 257u) << "128 one-pixel subrects need 257 bytes, more than 256 raw";
    EXPECT_EQ(eight[0], HEXTILE_RAW);
    EXPECT_EQ(eight[1], 0x00);
    EXPECT_EQ(eight[2], 0xFF);

    const Bytes sixteen = Encode(Checkerboard(0x0000, 0x7FFF), 16);
    // Equal counts: the colour seen second (0x7FFF) is the background.
    ASSERT_EQ(sixteen.size(), 1u + 2 + 2 + 1 + 128 * 2);
    EXPECT_EQ(sixteen[0], 0x0E);
    EXPECT_EQ(Bytes(sixteen.begin() + 1, sixteen.begin() + 6), (Bytes{0xFF, 0x7F, 0x00, 0x00, 128}));
    EXPECT_EQ(Bytes(sixteen.begin() + 6, sixteen.begin() + 10), (Bytes{0x00, 0x00, 0x20, 0x00}));
}

TEST(HextileTest, SeventeenPixelWideRectangleHasTwoTilesARow)
{
    Screen screen = Filled(17, 16, 0x30);
    for (int y = 0; y < 16; ++y)
        screen.At(16, y) = 0x31;
    EXPECT_EQ(Encode(screen, 8), (Bytes{0x02, 0x30, 0x02, 0x31}));

    // Narrow second tile with a subrect: the 1-pixel column holds a 1 x 2 run.
    screen.At(16, 3) = 0x77;
    screen.At(16, 4) = 0x77;
    EXPECT_EQ(Encode(screen, 8), (Bytes{0x02, 0x30, 0x0E, 0x31, 0x77, 0x01, 0x03, 0x01}));
}

TEST(HextileTest, SubrectSearchTakesTheLargerCandidate)
{
    // Tile 8 x 4: a 4-wide run over a 2-wide column. Candidate A (4 x 1)
    // loses to B (2 x 3); the rest of the top run follows as 2 x 1.
    Screen screen = Filled(8, 4, 0x00);
    for (int x = 0; x < 4; ++x)
        screen.At(x, 0) = 0x09;
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            screen.At(x, y) = 0x09;
    EXPECT_EQ(Encode(screen, 8), (Bytes{0x0E, 0x00, 0x09, 0x02, 0x00, 0x12, 0x20, 0x10}));

    // A wide block over a narrow stub: A (4 x 2) beats B (1 x 3).
    Screen wide = Filled(8, 4, 0x00);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            wide.At(x, y) = 0x09;
    wide.At(0, 2) = 0x09;
    EXPECT_EQ(Encode(wide, 8), (Bytes{0x0E, 0x00, 0x09, 0x02, 0x00, 0x31, 0x02, 0x00}));
}

TEST(HextileTest, MoreColoursWriteEachSubrectsPixel)
{
    Screen screen = Filled(8, 1, 0x20);
    screen.At(0, 0) = 0x10;
    screen.At(2, 0) = 0x30;
    // The pass stops at the third colour with one pixel each: the tie goes to
    // the colour seen second (0x20) as background.
    EXPECT_EQ(Encode(screen, 8), (Bytes{0x1A, 0x20, 0x02, 0x10, 0x00, 0x00, 0x30, 0x20, 0x00}));
}

TEST(HextileTest, RawTileAndANewRectangleForgetTheColours)
{
    Screen screen = Filled(48, 16, 0x44);
    const Screen board = Checkerboard(0x44, 0x55);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            screen.At(x, y) = board.pixels[y * 16 + x];
    const Bytes bytes = Encode(screen, 8);
    ASSERT_EQ(bytes.size(), 257u + 3);
    EXPECT_EQ(bytes[0], HEXTILE_RAW);
    EXPECT_EQ(Bytes(bytes.begin() + 257, bytes.end()), (Bytes{0x02, 0x44, 0x00}));

    // One codec, two rectangles of the same colour: the second starts over.
    CFrameCodec codec;
    ASSERT_TRUE(codec.Init(PIXEL_FORMAT_BGR233, PIXEL_FORMAT_BGR233, 32, 16));
    const Screen solid = Filled(32, 16, 0x66);
    EXPECT_EQ(Encode(codec, solid, 8, {0, 0, 16, 16}), (Bytes{0x02, 0x66}));
    EXPECT_EQ(Encode(codec, solid, 8, {16, 0, 32, 16}), (Bytes{0x02, 0x66}));
}

TEST(HextileTest, SmallTwoColourTileFitsItsBound)
{
    // Two 32-bit pixels of two colours: 1 + 4 + 4 + 1 + 2 = 12 bytes, more
    // than one subencoding byte per tile plus the raw size (9).
    CFrameCodec codec;
    ASSERT_TRUE(codec.Init(PIXEL_FORMAT_RGB888, PIXEL_FORMAT_RGB888, 2, 1));
    const Bytes screen{0x01, 0x02, 0x03, 0x00, 0x0A, 0x0B, 0x0C, 0x00};
    Bytes output(codec.HextileBound(1, 2));
    const std::size_t length = codec.EncodeHextile(screen, output, {0, 0, 2, 1});
    output.resize(length);
    EXPECT_EQ(output, (Bytes{0x0E, 0x0A, 0x0B, 0x0C, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00}));
}

TEST(HextileTest, DecoderRefusesMalformedTiles)
{
    struct Case
    {
        const char* name;
        Bytes data;
        int width;
        int height;
    } cases[] = {
        {"no bytes", {}, 2, 2},
        {"background never given", {0x00}, 2, 2},
        {"foreground never given", {0x0A, 0x11, 0x01, 0x00, 0x00}, 2, 2},
        {"unknown subencoding bit", {0x22, 0x11}, 2, 2},
        {"raw tile cut short", {0x01, 1, 2, 3}, 2, 2},
        {"background cut short", {0x02}, 2, 2},
        {"subrect count missing", {0x0E, 0x11, 0x22}, 2, 2},
        {"subrect cut short", {0x0E, 0x11, 0x22, 0x01, 0x00}, 2, 2},
        {"subrect past the tile width", {0x0E, 0x11, 0x22, 0x01, 0x10, 0x10}, 2, 2},
        {"subrect past the tile height", {0x0E, 0x11, 0x22, 0x01, 0x00, 0x02}, 2, 2},
        {"coloured subrect pixel missing", {0x1A, 0x11, 0x01}, 2, 2},
        {"bytes after the last tile", {0x02, 0x11, 0x00}, 2, 2},
        {"second tile missing", {0x02, 0x11}, 17, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> area(static_cast<std::size_t>(c.width) * c.height, 0xCC);
        EXPECT_FALSE(HextileDecode(1, c.data, c.width, c.height, area.data(), static_cast<std::size_t>(c.width)));
    }
}

} // namespace
