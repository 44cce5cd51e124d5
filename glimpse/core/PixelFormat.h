#pragma once

#include <cstdint>

// The layout of one pixel: width, depth, byte-order and true-colour flags, and
// for true colour the maximum and shift of each colour field. Pixel values are
// stored least significant byte first everywhere in the capture control.
struct PixelFormat
{
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t depth = 0;
    std::uint8_t bigEndian = 0;
    std::uint8_t trueColour = 0;
    std::uint16_t redMax = 0;
    std::uint16_t greenMax = 0;
    std::uint16_t blueMax = 0;
    std::uint8_t redShift = 0;
    std::uint8_t greenShift = 0;
    std::uint8_t blueShift = 0;

    bool operator==(const PixelFormat&) const = default;
};

// The three layouts that bitmap records carry.
constexpr PixelFormat PIXEL_FORMAT_BGR233{8, 8, 1, 1, 7, 7, 3, 0, 3, 6};
constexpr PixelFormat PIXEL_FORMAT_RGB555{16, 16, 1, 1, 31, 31, 31, 10, 5, 0};
constexpr PixelFormat PIXEL_FORMAT_RGB888{32, 32, 1, 1, 255, 255, 255, 16, 8, 0};

// The record layout for a bits-per-pixel value of a bitmap record (8, 16 or
// 32); nullptr for any other value.
inline const PixelFormat* RecordPixelFormat(unsigned bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
        return &PIXEL_FORMAT_BGR233;
    case 16:
        return &PIXEL_FORMAT_RGB555;
    case 32:
        return &PIXEL_FORMAT_RGB888;
    default:
        return nullptr;
    }
}
