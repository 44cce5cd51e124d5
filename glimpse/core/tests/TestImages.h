#pragma once

#include "glimpse/core/PixelFormat.h"
#include "glimpse/core/ScreenRect.h"

#include <cstdint>
#include <vector>

// 32-bit screens (0x00RRGGBB, least significant byte first) for codec tests.
struct TestScreen
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t value);
};

enum class ScreenContent
{
    Random,  // every pixel random: incompressible, more than two colours a tile
    Text,    // a light page with dark glyph strokes: two-colour tiles
    Windows, // flat panels, borders and a gradient bar: solid and coloured tiles
    Photo,   // smooth gradients with noise: many colours, some compression
};

TestScreen MakeScreen(int width, int height, ScreenContent content, std::uint32_t seed);

// The rectangle of a 32-bit screen in a record layout, computed straight from
// the scaling rule (v x N + M / 2) / M, independent of the translator.
std::vector<std::uint8_t> ReferencePixels(const TestScreen& screen, const ScreenRect& rect, const PixelFormat& output);
