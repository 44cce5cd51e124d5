#include "glimpse/core/Hextile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int TILE_SIZE = 16;
constexpr int TILE_PIXELS = TILE_SIZE * TILE_SIZE;

template <typename Pixel>
Pixel LoadPixel(const std::uint8_t* at)
{
    Pixel value = 0;
    for (std::size_t i = 0; i < sizeof(Pixel); ++i)
        value = static_cast<Pixel>(value | static_cast<Pixel>(at[i]) << (8 * i));
    return value;
}

template <typename Pixel>
void StorePixel(std::uint8_t* at, Pixel value)
{
    for (std::size_t i = 0; i < sizeof(Pixel); ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Colour state carried from tile to tile inside one rectangle.
template <typename Pixel>
struct TileColours
{
    Pixel background = 0;
    Pixel foreground = 0;
    bool backgroundValid = false;
    bool foregroundValid = false;
};

// What one pass over a tile found: up to two colours with their counts, or
// that a third colour appeared (the pass stops there).
template <typename Pixel>
struct TileClass
{
    int colours = 1;
    Pixel background = 0;
    Pixel foreground = 0;
};

template <typename Pixel>
TileClass<Pixel> ClassifyTile(const Pixel* tile, int count)
{
    const Pixel first = tile[0];
    Pixel second = 0;
    int firstCount = 0;
    int secondCount = 0;
    int colours = 1;
    for (int i = 0; i < count; ++i) {
        const Pixel p = tile[i];
        if (p == first) {
            ++firstCount;
        } else if (colours == 1) {
            second = p;
            colours = 2;
            secondCount = 1;
        } else if (p == second) {
            ++secondCount;
        } else {
            colours = 3;
            break;
        }
    }
    TileClass<Pixel> result;
    result.colours = colours;
    result.background = first;
    if (colours == 1)
        return result;
    // The more frequent of the first two colours is the background; on a tie
    // the colour seen second.
    const bool firstWins = firstCount > secondCount;
    result.background = firstWins ? first : second;
    result.foreground = firstWins ? second : first;
    return result;
}

// Length of the run of colour starting at (x, y).
template <typename Pixel>
int RunLength(const Pixel* tile, int tileWidth, int x, int y, Pixel colour)
{
    int run = 0;
    while (x + run < tileWidth && tile[y * tileWidth + x + run] == colour)
        ++run;
    return run;
}

struct Subrect
{
    int width = 0;
    int height = 0;
};

// The larger of two candidates at (x, y): A is as wide as the first row's run
// and as tall as the consecutive rows whose run reaches as far; B covers all
// rows whose pixel in this column has the colour, as wide as the narrowest run.
template <typename Pixel>
Subrect FindSubrect(const Pixel* tile, int tileWidth, int tileHeight, int x, int y)
{
    const Pixel colour = tile[y * tileWidth + x];
    const int firstRun = RunLength(tile, tileWidth, x, y, colour);
    int heightA = 0;
    bool reachingRows = true;
    int narrowest = firstRun;
    int rows = 0;
    for (int row = y; row < tileHeight && tile[row * tileWidth + x] == colour; ++row) {
        const int run = RunLength(tile, tileWidth, x, row, colour);
        if (reachingRows && run >= firstRun)
            ++heightA;
        else
            reachingRows = false;
        narrowest = std::min(narrowest, run);
        ++rows;
    }
    if (firstRun * heightA > narrowest * rows)
        return Subrect{firstRun, heightA};
    return Subrect{narrowest, rows};
}

constexpr std::size_t TILE_OUTPUT_CAPACITY = 1 + 2 * 4 + TILE_PIXELS * 4;

template <typename Pixel>
class CTileEncoder
{
public:
    // Encodes one tile into m_output; returns its length.
    std::size_t Encode(const Pixel* tile, int tileWidth, int tileHeight, TileColours<Pixel>& state)
    {
        m_length = 0;
        const int count = tileWidth * tileHeight;
        const std::size_t rawSize = static_cast<std::size_t>(count) * sizeof(Pixel);
        const TileClass<Pixel> found = ClassifyTile(tile, count);

        std::uint8_t subencoding = 0;
        m_length = 1;
        if (!state.backgroundValid || state.background != found.background) {
            subencoding |= HEXTILE_BACKGROUND_SPECIFIED;
            PutPixel(found.background);
            state.background = found.background;
            state.backgroundValid = true;
        }
        if (found.colours == 1) {
            m_output[0] = subencoding;
            return m_length;
        }
        subencoding |= HEXTILE_ANY_SUBRECTS;
        const bool coloured = found.colours > 2;
        if (coloured) {
            subencoding |= HEXTILE_SUBRECTS_COLOURED;
            state.foregroundValid = false;
        } else if (!state.foregroundValid || state.foreground != found.foreground) {
            subencoding |= HEXTILE_FOREGROUND_SPECIFIED;
            PutPixel(found.foreground);
            state.foreground = found.foreground;
            state.foregroundValid = true;
        }
        m_output[0] = subencoding;
        if (!EncodeSubrects(tile, tileWidth, tileHeight, found.background, coloured, rawSize))
            return EncodeRaw(tile, count, state);
        return m_length;
    }

    const std::uint8_t* Output() const { return m_output.data(); }

private:
    void PutPixel(Pixel value)
    {
        StorePixel(m_output.data() + m_length, value);
        m_length += sizeof(Pixel);
    }

    bool EncodeSubrects(const Pixel* tile, int tileWidth, int tileHeight, Pixel background, bool coloured,
                        std::size_t rawSize)
    {
        std::copy(tile, tile + tileWidth * tileHeight, m_work.begin());
        const std::size_t countAt = m_length++;
        std::size_t partBytes = 1;
        const std::size_t subrectBytes = 2 + (coloured ? sizeof(Pixel) : 0);
        int count = 0;
        for (int y = 0; y < tileHeight; ++y) {
            for (int x = 0; x < tileWidth; ++x) {
                const Pixel colour = m_work[y * tileWidth + x];
                if (colour == background)
                    continue;
                const Subrect found = FindSubrect(m_work.data(), tileWidth, tileHeight, x, y);
                if (partBytes + subrectBytes > rawSize || count == 255)
                    return false;
                if (coloured)
                    PutPixel(colour);
                m_output[m_length++] = static_cast<std::uint8_t>(x << 4 | y);
                m_output[m_length++] = static_cast<std::uint8_t>((found.width - 1) << 4 | (found.height - 1));
                partBytes += subrectBytes;
                ++count;
                for (int row = y; row < y + found.height; ++row)
                    std::fill_n(m_work.begin() + row * tileWidth + x, found.width, background);
            }
        }
        m_output[countAt] = static_cast<std::uint8_t>(count);
        return true;
    }

    std::size_t EncodeRaw(const Pixel* tile, int count, TileColours<Pixel>& state)
    {
        state.backgroundValid = false;
        state.foregroundValid = false;
        m_output[0] = HEXTILE_RAW;
        m_length = 1;
        for (int i = 0; i < count; ++i)
            PutPixel(tile[i]);
        return m_length;
    }

    std::array<std::uint8_t, TILE_OUTPUT_CAPACITY> m_output{};
    std::array<Pixel, TILE_PIXELS> m_work{};
    std::size_t m_length = 0;
};

template <typename Pixel>
std::size_t EncodeRect(const std::uint8_t* pixels, int width, int height, std::span<std::uint8_t> output)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    TileColours<Pixel> state;
    CTileEncoder<Pixel> encoder;
    std::array<Pixel, TILE_PIXELS> tile{};
    std::size_t written = 0;
    for (int ty = 0; ty < height; ty += TILE_SIZE) {
        const int tileHeight = std::min(TILE_SIZE, height - ty);
        for (int tx = 0; tx < width; tx += TILE_SIZE) {
            const int tileWidth = std::min(TILE_SIZE, width - tx);
            for (int y = 0; y < tileHeight; ++y) {
                const std::uint8_t* row = pixels + (ty + y) * rowBytes + tx * sizeof(Pixel);
                for (int x = 0; x < tileWidth; ++x)
                    tile[y * tileWidth + x] = LoadPixel<Pixel>(row + x * sizeof(Pixel));
            }
            const std::size_t length = encoder.Encode(tile.data(), tileWidth, tileHeight, state);
            if (length > output.size() - written)
                return 0;
            std::memcpy(output.data() + written, encoder.Output(), length);
            written += length;
        }
    }
    return written;
}

// Reads the encoded bytes front to back and never past their end.
class CByteCursor
{
public:
    explicit CByteCursor(std::span<const std::uint8_t> data) : m_data(data) {}

    bool Has(std::size_t count) const { return count <= m_data.size() - m_offset; }
    bool AtEnd() const { return m_offset == m_data.size(); }
    std::uint8_t Byte() { return m_data[m_offset++]; }
    const std::uint8_t* Take(std::size_t count)
    {
        const std::uint8_t* at = m_data.data() + m_offset;
        m_offset += count;
        return at;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_offset = 0;
};

template <typename Pixel>
void FillArea(std::uint8_t* destination, std::size_t rowBytes, int x, int y, int width, int height, Pixel colour)
{
    for (int row = y; row < y + height; ++row) {
        std::uint8_t* at = destination + row * rowBytes + x * sizeof(Pixel);
        for (int column = 0; column < width; ++column, at += sizeof(Pixel))
            StorePixel(at, colour);
    }
}

template <typename Pixel>
bool ReadPixel(CByteCursor& cursor, Pixel& value)
{
    if (!cursor.Has(sizeof(Pixel)))
        return false;
    value = LoadPixel<Pixel>(cursor.Take(sizeof(Pixel)));
    return true;
}

template <typename Pixel>
bool DecodeTile(CByteCursor& cursor, TileColours<Pixel>& state, std::uint8_t* tileOrigin, std::size_t rowBytes,
                int tileWidth, int tileHeight)
{
    if (!cursor.Has(1))
        return false;
    const std::uint8_t subencoding = cursor.Byte();
    if (subencoding > 31)
        return false;
    if (subencoding & HEXTILE_RAW) {
        const std::size_t tileRowBytes = static_cast<std::size_t>(tileWidth) * sizeof(Pixel);
        if (!cursor.Has(tileRowBytes * tileHeight))
            return false;
        for (int row = 0; row < tileHeight; ++row)
            std::memcpy(tileOrigin + row * rowBytes, cursor.Take(tileRowBytes), tileRowBytes);
        return true;
    }
    if (subencoding & HEXTILE_BACKGROUND_SPECIFIED) {
        if (!ReadPixel(cursor, state.background))
            return false;
        state.backgroundValid = true;
    }
    if (!state.backgroundValid)
        return false;
    if (subencoding & HEXTILE_FOREGROUND_SPECIFIED) {
        if (!ReadPixel(cursor, state.foreground))
            return false;
        state.foregroundValid = true;
    }
    FillArea(tileOrigin, rowBytes, 0, 0, tileWidth, tileHeight, state.background);
    if (!(subencoding & HEXTILE_ANY_SUBRECTS))
        return true;
    if (!cursor.Has(1))
        return false;
    const int count = cursor.Byte();
    const bool coloured = subencoding & HEXTILE_SUBRECTS_COLOURED;
    if (!coloured && !state.foregroundValid)
        return false;
    for (int i = 0; i < count; ++i) {
        Pixel colour = state.foreground;
        if (coloured && !ReadPixel(cursor, colour))
            return false;
        if (!cursor.Has(2))
            return false;
        const std::uint8_t position = cursor.Byte();
        const std::uint8_t size = cursor.Byte();
        const int x = position >> 4;
        const int y = position & 0x0F;
        const int width = (size >> 4) + 1;
        const int height = (size & 0x0F) + 1;
        if (x + width > tileWidth || y + height > tileHeight)
            return false;
        FillArea(tileOrigin, rowBytes, x, y, width, height, colour);
    }
    return true;
}

template <typename Pixel>
bool DecodeRect(std::span<const std::uint8_t> data, int width, int height, std::uint8_t* destination,
                std::size_t rowBytes)
{
    CByteCursor cursor(data);
    TileColours<Pixel> state;
    for (int ty = 0; ty < height; ty += TILE_SIZE) {
        const int tileHeight = std::min(TILE_SIZE, height - ty);
        for (int tx = 0; tx < width; tx += TILE_SIZE) {
            const int tileWidth = std::min(TILE_SIZE, width - tx);
            std::uint8_t* origin = destination + ty * rowBytes + tx * sizeof(Pixel);
            if (!DecodeTile(cursor, state, origin, rowBytes, tileWidth, tileHeight))
                return false;
        }
    }
    return cursor.AtEnd();
}

} // namespace

std::size_t HextileWorstCase(int width, int height, unsigned bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t tiles = static_cast<std::size_t>((width + TILE_SIZE - 1) / TILE_SIZE) *
                              static_cast<std::size_t>((height + TILE_SIZE - 1) / TILE_SIZE);
    return tiles * (1 + 2 * bytesPerPixel) + static_cast<std::size_t>(width) * height * bytesPerPixel;
}

std::size_t HextileEncode(unsigned bytesPerPixel, const std::uint8_t* pixels, int width, int height,
                          std::span<std::uint8_t> output)
{
    if (width <= 0 || height <= 0)
        return 0;
    switch (bytesPerPixel) {
    case 1:
        return EncodeRect<std::uint8_t>(pixels, width, height, output);
    case 2:
        return EncodeRect<std::uint16_t>(pixels, width, height, output);
    case 4:
        return EncodeRect<std::uint32_t>(pixels, width, height, output);
    default:
        return 0;
    }
}

bool HextileDecode(unsigned bytesPerPixel, std::span<const std::uint8_t> data, int width, int height,
                   std::uint8_t* destination, std::size_t destinationRowBytes)
{
    if (width <= 0 || height <= 0)
        return false;
    switch (bytesPerPixel) {
    case 1:
        return DecodeRect<std::uint8_t>(data, width, height, destination, destinationRowBytes);
    case 2:
        return DecodeRect<std::uint16_t>(data, width, height, destination, destinationRowBytes);
    case 4:
        return DecodeRect<std::uint32_t>(data, width, height, destination, destinationRowBytes);
    default:
        return false;
    }
}
