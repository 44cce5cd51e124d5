#include "glimpse/core/PixelTranslator.h"

#include <cstring>

namespace {

bool IsSupportedWidth(unsigned bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32;
}

bool FieldFits(std::uint16_t max, std::uint8_t shift, unsigned bitsPerPixel)
{
    if (max == 0 || shift >= bitsPerPixel)
        return false;
    return (static_cast<std::uint64_t>(max) << shift) < (std::uint64_t{1} << bitsPerPixel);
}

bool IsUsableTrueColour(const PixelFormat& format)
{
    return format.trueColour && FieldFits(format.redMax, format.redShift, format.bitsPerPixel) &&
           FieldFits(format.greenMax, format.greenShift, format.bitsPerPixel) &&
           FieldFits(format.blueMax, format.blueShift, format.bitsPerPixel);
}

template <typename T>
T LoadLe(const std::uint8_t* at)
{
    if constexpr (sizeof(T) == 1)
        return *at;
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(at[0] | at[1] << 8);
    else
        return static_cast<T>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

template <typename T>
void StoreLe(std::uint8_t* at, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename In, typename Out>
void TranslateSingle(const std::uint32_t* table, const std::uint8_t* source, std::size_t sourceRowBytes,
                     std::uint8_t* output, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source;
        for (int x = 0; x < width; ++x) {
            StoreLe<Out>(output, static_cast<Out>(table[LoadLe<In>(in)]));
            in += sizeof(In);
            output += sizeof(Out);
        }
        source += sourceRowBytes;
    }
}

template <typename Out>
void TranslateComponents(const std::uint32_t* red, const std::uint32_t* green, const std::uint32_t* blue,
                         const PixelFormat& format, const std::uint8_t* source, std::size_t sourceRowBytes,
                         std::uint8_t* output, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = LoadLe<std::uint32_t>(in);
            const std::uint32_t value = red[(pixel >> format.redShift) & format.redMax] |
                                        green[(pixel >> format.greenShift) & format.greenMax] |
                                        blue[(pixel >> format.blueShift) & format.blueMax];
            StoreLe<Out>(output, static_cast<Out>(value));
            in += 4;
            output += sizeof(Out);
        }
        source += sourceRowBytes;
    }
}

template <typename In>
void DispatchSingle(unsigned outputBits, const std::uint32_t* table, const std::uint8_t* source,
                    std::size_t sourceRowBytes, std::uint8_t* output, int width, int height)
{
    switch (outputBits) {
    case 8:
        return TranslateSingle<In, std::uint8_t>(table, source, sourceRowBytes, output, width, height);
    case 16:
        return TranslateSingle<In, std::uint16_t>(table, source, sourceRowBytes, output, width, height);
    default:
        return TranslateSingle<In, std::uint32_t>(table, source, sourceRowBytes, output, width, height);
    }
}

} // namespace

bool CPixelTranslator::Build(const PixelFormat& source, const PixelFormat& output)
{
    m_method = Method::None;
    m_table.clear();
    m_table.shrink_to_fit();
    if (!IsSupportedWidth(source.bitsPerPixel) || !IsSupportedWidth(output.bitsPerPixel))
        return false;
    if (!IsUsableTrueColour(source) || !IsUsableTrueColour(output))
        return false;
    m_source = source;
    m_output = output;
    try {
        if (source.bitsPerPixel == 32)
            BuildComponentTables();
        else
            BuildSingleTable();
    } catch (const std::bad_alloc&) {
        m_table.clear();
        m_method = Method::None;
        return false;
    }
    return true;
}

void CPixelTranslator::BuildCopy(const PixelFormat& source, const PixelFormat& output)
{
    m_table.clear();
    m_table.shrink_to_fit();
    m_source = source;
    m_output = output;
    m_method = Method::Copy;
}

std::uint32_t CPixelTranslator::StoredEntry(std::uint32_t value) const
{
    if (m_source.bigEndian == m_output.bigEndian || m_output.bitsPerPixel == 8)
        return value;
    if (m_output.bitsPerPixel == 16)
        return static_cast<std::uint16_t>((value & 0xFF) << 8 | (value >> 8 & 0xFF));
    return (value & 0xFF) << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}

void CPixelTranslator::BuildSingleTable()
{
    const std::size_t entries = std::size_t{1} << m_source.bitsPerPixel;
    m_table.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint32_t>(i);
        const std::uint32_t red =
            ScaleComponent((v >> m_source.redShift) & m_source.redMax, m_source.redMax, m_output.redMax);
        const std::uint32_t green =
            ScaleComponent((v >> m_source.greenShift) & m_source.greenMax, m_source.greenMax, m_output.greenMax);
        const std::uint32_t blue =
            ScaleComponent((v >> m_source.blueShift) & m_source.blueMax, m_source.blueMax, m_output.blueMax);
        m_table[i] = StoredEntry(red << m_output.redShift | green << m_output.greenShift | blue << m_output.blueShift);
    }
    m_method = Method::SingleTable;
}

void CPixelTranslator::BuildComponentTables()
{
    const std::size_t redEntries = std::size_t{m_source.redMax} + 1;
    const std::size_t greenEntries = std::size_t{m_source.greenMax} + 1;
    const std::size_t blueEntries = std::size_t{m_source.blueMax} + 1;
    m_table.resize(redEntries + greenEntries + blueEntries);
    m_greenOffset = redEntries;
    m_blueOffset = redEntries + greenEntries;

    // Entry k is (k x N + M / 2) / M << S, kept as a running sum.
    auto fill = [this](std::size_t first, std::uint32_t sourceMax, std::uint32_t outputMax, std::uint8_t shift) {
        std::uint32_t sum = sourceMax / 2;
        for (std::uint32_t k = 0; k <= sourceMax; ++k) {
            m_table[first + k] = StoredEntry((sum / sourceMax) << shift);
            sum += outputMax;
        }
    };
    fill(0, m_source.redMax, m_output.redMax, m_output.redShift);
    fill(m_greenOffset, m_source.greenMax, m_output.greenMax, m_output.greenShift);
    fill(m_blueOffset, m_source.blueMax, m_output.blueMax, m_output.blueShift);
    m_method = Method::ComponentTables;
}

void CPixelTranslator::Translate(const std::uint8_t* source, std::size_t sourceRowBytes, std::uint8_t* output,
                                 int width, int height) const
{
    if (width <= 0 || height <= 0)
        return;
    switch (m_method) {
    case Method::None:
        return;
    case Method::Copy: {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * (m_output.bitsPerPixel / 8);
        for (int y = 0; y < height; ++y) {
            std::memcpy(output, source, rowBytes);
            output += rowBytes;
            source += sourceRowBytes;
        }
        return;
    }
    case Method::SingleTable:
        if (m_source.bitsPerPixel == 8)
            return DispatchSingle<std::uint8_t>(m_output.bitsPerPixel, m_table.data(), source, sourceRowBytes, output,
                                                width, height);
        return DispatchSingle<std::uint16_t>(m_output.bitsPerPixel, m_table.data(), source, sourceRowBytes, output,
                                             width, height);
    case Method::ComponentTables: {
        const std::uint32_t* red = m_table.data();
        const std::uint32_t* green = red + m_greenOffset;
        const std::uint32_t* blue = red + m_blueOffset;
        switch (m_output.bitsPerPixel) {
        case 8:
            return TranslateComponents<std::uint8_t>(red, green, blue, m_source, source, sourceRowBytes, output, width,
                                                     height);
        case 16:
            return TranslateComponents<std::uint16_t>(red, green, blue, m_source, source, sourceRowBytes, output, width,
                                                      height);
        default:
            return TranslateComponents<std::uint32_t>(red, green, blue, m_source, source, sourceRowBytes, output, width,
                                                      height);
        }
    }
    }
}
