#pragma once

#include "glimpse/core/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Converts pixels from the screen's layout into a record layout through
// lookup tables built once per set-up: one table of output pixels indexed by
// the whole source value for 8- and 16-bit sources, three component tables for
// 32-bit sources, a plain row copy for identical layouts.
class CPixelTranslator
{
public:
    enum class Method
    {
        None,
        Copy,
        SingleTable,
        ComponentTables,
    };

    // Chooses the translation for the pair. Fails (and translates nothing)
    // when a width is not 8, 16 or 32 bits, when a true-colour field has a
    // zero maximum or does not fit in its pixel, or when a colour-mapped
    // layout is involved (the caller maps those first).
    bool Build(const PixelFormat& source, const PixelFormat& output);
    // The copy without checks on the fields: for colour-mapped layouts of the
    // same width.
    void BuildCopy(const PixelFormat& source, const PixelFormat& output);

    Method GetMethod() const { return m_method; }

    // Writes width x height output pixels row by row without gaps; the source
    // advances by sourceRowBytes per row. The caller guarantees that both
    // buffers hold the rows.
    void Translate(const std::uint8_t* source, std::size_t sourceRowBytes, std::uint8_t* output, int width,
                   int height) const;

    // The scaling rule behind every table: (v x N + M / 2) / M, integer.
    static std::uint32_t ScaleComponent(std::uint32_t value, std::uint32_t sourceMax, std::uint32_t outputMax)
    {
        return (value * outputMax + sourceMax / 2) / sourceMax;
    }

private:
    void BuildSingleTable();
    void BuildComponentTables();
    std::uint32_t StoredEntry(std::uint32_t value) const;

    PixelFormat m_source;
    PixelFormat m_output;
    Method m_method = Method::None;
    // Output pixels (single table) or shifted output components of red,
    // green and blue one after another (component tables).
    std::vector<std::uint32_t> m_table;
    std::size_t m_greenOffset = 0;
    std::size_t m_blueOffset = 0;
};
