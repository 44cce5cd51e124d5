#include "glimpse/core/tests/TestImages.h"

#include <random>

std::uint32_t TestScreen::Pixel(int x, int y) const
{
    const std::uint8_t* at = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return static_cast<std::uint32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

void TestScreen::SetPixel(int x, int y, std::uint32_t value)
{
    std::uint8_t* at = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TestScreen MakeScreen(int width, int height, ScreenContent content, std::uint32_t seed)
{
    TestScreen screen{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            switch (content) {
            case ScreenContent::Random:
                pixel = random() & 0x00FFFFFF;
                break;
            case ScreenContent::Text: {
                // 8 x 12 character cells whose strokes depend on the cell and the seed.
                const int cell = (x / 8) * 31 + (y / 12) * 17 + static_cast<int>(seed);
                const int cx = x % 8;
                const int cy = y % 12;
                const bool stroke = cy > 1 && cy < 10 && cx > 0 && cx < 7 &&
                                    (((cell >> (cx % 3)) ^ (cell >> (cy % 4))) & 1) && ((cell * 7 + cx + cy) % 5 != 0);
                pixel = stroke ? 0x00202020 : 0x00F8F8F0;
                break;
            }
            case ScreenContent::Windows: {
                if (y < 20)
                    pixel = 0x000050A0 + static_cast<std::uint32_t>(x * 255 / width);
                else if (x % 200 < 2 || y % 150 < 2)
                    pixel = 0x00808080;
                else if ((x / 200 + y / 150) % 3 == 0)
                    pixel = 0x00FFFFFF;
                else
                    pixel = 0x00D4D0C8;
                if ((x * 13 + y * 7) % 97 == 0)
                    pixel = 0x00FF0000;
                break;
            }
            case ScreenContent::Photo: {
                const std::uint32_t noise = random() % 12;
                const std::uint32_t red = (x * 255 / width + noise) & 0xFF;
                const std::uint32_t green = (y * 255 / height + noise) & 0xFF;
                const std::uint32_t blue = ((x + y) * 127 / (width + height) + 64 + noise) & 0xFF;
                pixel = red << 16 | green << 8 | blue;
                break;
            }
            }
            screen.SetPixel(x, y, pixel);
        }
    }
    return screen;
}

std::vector<std::uint8_t> ReferencePixels(const TestScreen& screen, const ScreenRect& rect, const PixelFormat& output)
{
    const unsigned bytesPerPixel = output.bitsPerPixel / 8;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rect.Width()) * rect.Height() * bytesPerPixel);
    auto scale = [](std::uint32_t v, std::uint32_t max) { return (v * max + 127) / 255; };
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t p = screen.Pixel(x, y);
            const std::uint32_t value = scale(p >> 16 & 0xFF, output.redMax) << output.redShift |
                                        scale(p >> 8 & 0xFF, output.greenMax) << output.greenShift |
                                        scale(p & 0xFF, output.blueMax) << output.blueShift;
            for (unsigned i = 0; i < bytesPerPixel; ++i)
                pixels.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    return pixels;
}
