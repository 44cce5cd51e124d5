#include "glimpse/core/PictureScaler.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The horizontal pass works on all three channels of a pixel at once: each
// channel gets a 20-bit lane of a 64-bit value, which holds 8 bits of value
// times 12 bits of weight.
constexpr int HORIZONTAL_WEIGHT_BITS = 12;
constexpr int LANE_BITS = 20;
constexpr std::uint64_t LANE_MASK = (std::uint64_t{1} << LANE_BITS) - 1;
// The horizontal pass keeps 8 fraction bits of each channel.
constexpr int ROW_SHIFT = HORIZONTAL_WEIGHT_BITS - 8;
constexpr std::uint64_t ROW_ROUND = std::uint64_t{1} << (ROW_SHIFT - 1);

// The vertical pass sums 14-bit weights x 8.8 values in 32 bits; rounding off
// the weight bits leaves an 8.8 value again (0 .. 255 x 256).
constexpr int VERTICAL_WEIGHT_BITS = 14;
constexpr std::uint32_t COLUMN_ROUND = 1u << (VERTICAL_WEIGHT_BITS - 1);
constexpr std::size_t FIELD5_TABLE_SIZE = 255 * 256 + 1;

// An 8.8 channel value rounded to the 5-bit field of RGB555: 255 gives 31.
const std::array<std::uint8_t, FIELD5_TABLE_SIZE>& Field5Table()
{
    static const auto table = [] {
        std::array<std::uint8_t, FIELD5_TABLE_SIZE> values{};
        for (std::size_t v = 0; v < FIELD5_TABLE_SIZE; ++v)
            values[v] = static_cast<std::uint8_t>((v * 31 + 255 * 128) / (255 * 256));
        return values;
    }();
    return table;
}

// 0x..RRGGBB as three lanes: blue at bit 0, green at bit 20, red at bit 40.
inline std::uint64_t Lanes(std::uint32_t pixel)
{
    return (pixel & 0xFF) | static_cast<std::uint64_t>(pixel & 0xFF00) << 12 |
           static_cast<std::uint64_t>(pixel & 0xFF0000) << 24;
}

inline void StoreLanes(std::uint64_t sum, std::uint16_t* out)
{
    out[0] = static_cast<std::uint16_t>((((sum >> (2 * LANE_BITS)) & LANE_MASK) + ROW_ROUND) >> ROW_SHIFT);
    out[1] = static_cast<std::uint16_t>((((sum >> LANE_BITS) & LANE_MASK) + ROW_ROUND) >> ROW_SHIFT);
    out[2] = static_cast<std::uint16_t>(((sum & LANE_MASK) + ROW_ROUND) >> ROW_SHIFT);
}

// One source row into 8.8 values of destination columns [left, left + width).
template <int TAPS>
void ScaleRowFixed(const std::uint32_t* in, const int* first, const std::uint16_t* weights, int width,
                   std::uint16_t* out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t* at = in + first[x];
        const std::uint16_t* w = weights + static_cast<std::size_t>(x) * TAPS;
        std::uint64_t sum = 0;
        for (int i = 0; i < TAPS; ++i)
            sum += w[i] * Lanes(at[i]);
        StoreLanes(sum, out + 3 * x);
    }
}

void ScaleRowAnyTaps(const std::uint32_t* in, const int* first, const std::uint16_t* weights, int taps, int width,
                     std::uint16_t* out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t* at = in + first[x];
        const std::uint16_t* w = weights + static_cast<std::size_t>(x) * taps;
        std::uint64_t sum = 0;
        for (int i = 0; i < taps; ++i)
            sum += w[i] * Lanes(at[i]);
        StoreLanes(sum, out + 3 * x);
    }
}

// acc[k] = sum of weight[i] x rows[i x count + k]. The values go in blocks
// of a fixed size, which the compiler turns into vector instructions.
void AccumulateRows(std::uint32_t* __restrict acc, const std::uint16_t* __restrict rows, std::size_t count,
                    const std::uint16_t* weight, int taps)
{
    constexpr std::size_t BLOCK = 16;
    const std::size_t blocked = count - count % BLOCK;
    std::fill(acc, acc + count, 0u);
    for (int i = 0; i < taps; ++i) {
        const std::uint32_t w = weight[i];
        if (w == 0)
            continue;
        const std::uint16_t* __restrict values = rows + static_cast<std::size_t>(i) * count;
        for (std::size_t k = 0; k < blocked; k += BLOCK) {
            for (std::size_t j = 0; j < BLOCK; ++j)
                acc[k + j] += w * values[k + j];
        }
        for (std::size_t k = blocked; k < count; ++k)
            acc[k] += w * values[k];
    }
}

// The source pixels of destination pixel x and their weights, in units of
// 1 << weightBits.
struct PixelTaps
{
    std::int64_t first = 0;
    std::vector<std::uint32_t> weights;
};

PixelTaps TapsOf(std::int64_t x, std::int64_t s, std::int64_t d, int weightBits)
{
    const std::int64_t one = std::int64_t{1} << weightBits;
    PixelTaps taps;
    if (d == s) {
        taps.first = x;
        taps.weights = {static_cast<std::uint32_t>(one)};
        return taps;
    }
    if (d < s) {
        // Area: the destination pixel covers [x * s, (x + 1) * s) in units of
        // 1/d source pixel; each source pixel weighs its overlap. The weights
        // are differences of the rounded running overlap, so they add up to
        // one exactly.
        const std::int64_t begin = x * s;
        const std::int64_t end = begin + s;
        taps.first = begin / d;
        const std::int64_t last = (end - 1) / d;
        std::int64_t covered = 0;
        std::int64_t given = 0;
        for (std::int64_t p = taps.first; p <= last; ++p) {
            covered += std::min(end, (p + 1) * d) - std::max(begin, p * d);
            const std::int64_t total = (covered * one + s / 2) / s;
            taps.weights.push_back(static_cast<std::uint32_t>(total - given));
            given = total;
        }
        return taps;
    }
    // Bilinear: the centre of destination pixel x lies at ((2x + 1) s - d) / 2d
    // in source pixels; clamped at the edges.
    const std::int64_t numerator = (2 * x + 1) * s - d;
    const std::int64_t denominator = 2 * d;
    std::int64_t left = numerator >= 0 ? numerator / denominator : -1;
    std::int64_t fraction = numerator - left * denominator;
    if (left < 0) {
        left = 0;
        fraction = 0;
    }
    if (left >= s - 1) {
        left = s - 1;
        fraction = 0;
    }
    const std::int64_t right = (fraction * one + denominator / 2) / denominator;
    taps.first = left;
    taps.weights = {static_cast<std::uint32_t>(one - right), static_cast<std::uint32_t>(right)};
    if (right == 0)
        taps.weights.pop_back();
    return taps;
}

} // namespace

void CPictureScaler::Axis::Build(int sourceSize, int destSize, int weightBits)
{
    std::vector<PixelTaps> all;
    all.reserve(static_cast<std::size_t>(destSize));
    taps = 1;
    for (int x = 0; x < destSize; ++x) {
        all.push_back(TapsOf(x, sourceSize, destSize, weightBits));
        taps = std::max(taps, static_cast<int>(all.back().weights.size()));
    }
    // Every pixel gets the same number of taps: zero weights fill the rest,
    // with the window moved left where it would leave the source.
    first.assign(static_cast<std::size_t>(destSize), 0);
    weights.assign(static_cast<std::size_t>(destSize) * taps, 0);
    for (int x = 0; x < destSize; ++x) {
        const PixelTaps& pixel = all[static_cast<std::size_t>(x)];
        const auto start = static_cast<int>(std::min<std::int64_t>(pixel.first, sourceSize - taps));
        first[static_cast<std::size_t>(x)] = start;
        const auto offset = static_cast<std::size_t>(pixel.first - start);
        for (std::size_t i = 0; i < pixel.weights.size(); ++i)
            weights[static_cast<std::size_t>(x) * taps + offset + i] = static_cast<std::uint16_t>(pixel.weights[i]);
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
    m_horizontal.Build(sourceWidth, destWidth, HORIZONTAL_WEIGHT_BITS);
    m_vertical.Build(sourceHeight, destHeight, VERTICAL_WEIGHT_BITS);
    return true;
}

bool CPictureScaler::ScaleRect(const Rgb32Image& source, const ScreenRect& rect, std::uint8_t* output)
{
    if (rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_destWidth || rect.bottom > m_destHeight)
        return false;
    if (!source.pixels || source.width != m_sourceWidth || source.height != m_sourceHeight ||
        source.strideInPixels < source.width)
        return false;
    const int sourceTop = m_vertical.first[static_cast<std::size_t>(rect.top)];
    const int sourceBottom = m_vertical.first[static_cast<std::size_t>(rect.bottom - 1)] + m_vertical.taps;
    ScaleRows(source, sourceTop, sourceBottom - sourceTop, rect.left, rect.Width());
    ScaleColumns(rect, sourceTop, output);
    return true;
}

void CPictureScaler::ScaleRows(const Rgb32Image& source, int sourceTop, int sourceRows, int left, int width)
{
    const std::size_t rowValues = static_cast<std::size_t>(width) * 3;
    m_rows.resize(rowValues * static_cast<std::size_t>(sourceRows));
    const int* first = m_horizontal.first.data() + left;
    const std::uint16_t* weights = m_horizontal.weights.data() + static_cast<std::size_t>(left) * m_horizontal.taps;
    for (int row = 0; row < sourceRows; ++row) {
        const std::uint32_t* in = source.pixels + static_cast<std::size_t>(sourceTop + row) * source.strideInPixels;
        std::uint16_t* out = m_rows.data() + static_cast<std::size_t>(row) * rowValues;
        switch (m_horizontal.taps) {
        case 1:
            ScaleRowFixed<1>(in, first, weights, width, out);
            break;
        case 2:
            ScaleRowFixed<2>(in, first, weights, width, out);
            break;
        case 3:
            ScaleRowFixed<3>(in, first, weights, width, out);
            break;
        case 4:
            ScaleRowFixed<4>(in, first, weights, width, out);
            break;
        default:
            ScaleRowAnyTaps(in, first, weights, m_horizontal.taps, width, out);
            break;
        }
    }
}

void CPictureScaler::ScaleColumns(const ScreenRect& rect, int sourceTop, std::uint8_t* output)
{
    const std::array<std::uint8_t, FIELD5_TABLE_SIZE>& field5 = Field5Table();
    const int width = rect.Width();
    const std::size_t rowValues = static_cast<std::size_t>(width) * 3;
    m_accumulator.resize(rowValues);
    std::uint32_t* acc = m_accumulator.data();
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint16_t* weight = m_vertical.weights.data() + static_cast<std::size_t>(y) * m_vertical.taps;
        const std::uint16_t* rows =
            m_rows.data() +
            static_cast<std::size_t>(m_vertical.first[static_cast<std::size_t>(y)] - sourceTop) * rowValues;
        AccumulateRows(acc, rows, rowValues, weight, m_vertical.taps);
        std::uint8_t* out = output + static_cast<std::size_t>(y - rect.top) * width * 2;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                std::uint32_t{field5[(acc[3 * x] + COLUMN_ROUND) >> VERTICAL_WEIGHT_BITS]} << 10 |
                std::uint32_t{field5[(acc[3 * x + 1] + COLUMN_ROUND) >> VERTICAL_WEIGHT_BITS]} << 5 |
                field5[(acc[3 * x + 2] + COLUMN_ROUND) >> VERTICAL_WEIGHT_BITS];
            out[2 * x] = static_cast<std::uint8_t>(pixel);
            out[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        }
    }
}
