#include "glimpse/core/PictureScaler.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int WEIGHT_BITS = 14;
constexpr std::uint32_t WEIGHT_ONE = 1u << WEIGHT_BITS;
// The horizontal pass keeps 8 fraction bits of each channel.
constexpr int ROW_SHIFT = WEIGHT_BITS - 8;
constexpr std::uint32_t ROW_ROUND = 1u << (ROW_SHIFT - 1);

// Channel sums of the vertical pass carry 8 + 14 fraction bits; this rounds
// such a sum (a value 0..255) to the 5-bit field of RGB555.
inline std::uint32_t ToField5(std::uint32_t sum)
{
    constexpr std::uint64_t SCALE = std::uint64_t{255} << (8 + WEIGHT_BITS);
    return static_cast<std::uint32_t>((std::uint64_t{sum} * 31 + SCALE / 2) / SCALE);
}

} // namespace

void CPictureScaler::Axis::Build(int sourceSize, int destSize)
{
    taps.assign(static_cast<std::size_t>(destSize), {});
    weights.clear();
    const std::int64_t s = sourceSize;
    const std::int64_t d = destSize;
    for (std::int64_t x = 0; x < d; ++x) {
        Taps& tap = taps[static_cast<std::size_t>(x)];
        tap.weightOffset = static_cast<int>(weights.size());
        if (d == s) {
            tap.first = static_cast<int>(x);
            tap.count = 1;
            weights.push_back(static_cast<std::uint16_t>(WEIGHT_ONE));
            continue;
        }
        if (d < s) {
            // Area: the destination pixel covers [x * s, (x + 1) * s) in units
            // of 1/d source pixel; each source pixel weighs its overlap. The
            // weights are differences of the rounded running overlap, so they
            // add up to WEIGHT_ONE exactly.
            const std::int64_t begin = x * s;
            const std::int64_t end = begin + s;
            const std::int64_t firstPixel = begin / d;
            const std::int64_t lastPixel = (end - 1) / d;
            tap.first = static_cast<int>(firstPixel);
            tap.count = static_cast<int>(lastPixel - firstPixel + 1);
            std::int64_t covered = 0;
            std::int64_t given = 0;
            for (std::int64_t p = firstPixel; p <= lastPixel; ++p) {
                covered += std::min(end, (p + 1) * d) - std::max(begin, p * d);
                const std::int64_t total = (covered * WEIGHT_ONE + s / 2) / s;
                weights.push_back(static_cast<std::uint16_t>(total - given));
                given = total;
            }
            continue;
        }
        // Bilinear: the centre of destination pixel x lies at
        // ((2x + 1) s - d) / 2d in source pixels; clamped at the edges.
        const std::int64_t numerator = (2 * x + 1) * s - d;
        const std::int64_t denominator = 2 * d;
        std::int64_t left = numerator >= 0 ? numerator / denominator : -1;
        std::int64_t fraction = numerator - left * denominator; // 0 .. denominator - 1
        if (left < 0) {
            left = 0;
            fraction = 0;
        }
        if (left >= s - 1) {
            left = s - 1;
            fraction = 0;
        }
        const auto right = static_cast<std::uint16_t>((fraction * WEIGHT_ONE + denominator / 2) / denominator);
        tap.first = static_cast<int>(left);
        if (right == 0) {
            tap.count = 1;
            weights.push_back(static_cast<std::uint16_t>(WEIGHT_ONE));
        } else if (right == WEIGHT_ONE) {
            tap.first = static_cast<int>(left + 1);
            tap.count = 1;
            weights.push_back(static_cast<std::uint16_t>(WEIGHT_ONE));
        } else {
            tap.count = 2;
            weights.push_back(static_cast<std::uint16_t>(WEIGHT_ONE - right));
            weights.push_back(right);
        }
    }
}

bool CPictureScaler::Configure(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0)
        return false;
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_destWidth = destWidth;
    m_destHeight = destHeight;
    m_horizontal.Build(sourceWidth, destWidth);
    m_vertical.Build(sourceHeight, destHeight);
    return true;
}

bool CPictureScaler::ScaleRect(const Rgb32Image& source, const ScreenRect& rect, std::uint8_t* output)
{
    if (rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_destWidth || rect.bottom > m_destHeight)
        return false;
    if (!source.pixels || source.width != m_sourceWidth || source.height != m_sourceHeight ||
        source.strideInPixels < source.width)
        return false;
    const int width = rect.Width();
    const Taps& firstRow = m_vertical.taps[static_cast<std::size_t>(rect.top)];
    const Taps& lastRow = m_vertical.taps[static_cast<std::size_t>(rect.bottom - 1)];
    const int sourceTop = firstRow.first;
    const int sourceRows = lastRow.first + lastRow.count - sourceTop;
    const std::size_t rowValues = static_cast<std::size_t>(width) * 3;
    m_rows.resize(rowValues * static_cast<std::size_t>(sourceRows));

    // Horizontal pass over the source rows that the rectangle needs.
    for (int row = 0; row < sourceRows; ++row) {
        const std::uint32_t* in = source.pixels + static_cast<std::size_t>(sourceTop + row) * source.strideInPixels;
        std::uint16_t* out = m_rows.data() + static_cast<std::size_t>(row) * rowValues;
        for (int x = 0; x < width; ++x) {
            const Taps& tap = m_horizontal.taps[static_cast<std::size_t>(rect.left + x)];
            const std::uint16_t* weight = m_horizontal.weights.data() + tap.weightOffset;
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            for (int i = 0; i < tap.count; ++i) {
                const std::uint32_t pixel = in[tap.first + i];
                red += weight[i] * ((pixel >> 16) & 0xFF);
                green += weight[i] * ((pixel >> 8) & 0xFF);
                blue += weight[i] * (pixel & 0xFF);
            }
            out[3 * x] = static_cast<std::uint16_t>((red + ROW_ROUND) >> ROW_SHIFT);
            out[3 * x + 1] = static_cast<std::uint16_t>((green + ROW_ROUND) >> ROW_SHIFT);
            out[3 * x + 2] = static_cast<std::uint16_t>((blue + ROW_ROUND) >> ROW_SHIFT);
        }
    }

    // Vertical pass into RGB555.
    for (int y = rect.top; y < rect.bottom; ++y) {
        const Taps& tap = m_vertical.taps[static_cast<std::size_t>(y)];
        const std::uint16_t* weight = m_vertical.weights.data() + tap.weightOffset;
        std::uint8_t* out = output + static_cast<std::size_t>(y - rect.top) * width * 2;
        const std::uint16_t* rows = m_rows.data() + static_cast<std::size_t>(tap.first - sourceTop) * rowValues;
        for (int x = 0; x < width; ++x) {
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            for (int i = 0; i < tap.count; ++i) {
                const std::uint16_t* value = rows + i * rowValues + 3 * x;
                red += weight[i] * std::uint32_t{value[0]};
                green += weight[i] * std::uint32_t{value[1]};
                blue += weight[i] * std::uint32_t{value[2]};
            }
            const std::uint32_t pixel = ToField5(red) << 10 | ToField5(green) << 5 | ToField5(blue);
            out[2 * x] = static_cast<std::uint8_t>(pixel);
            out[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        }
    }
    return true;
}
