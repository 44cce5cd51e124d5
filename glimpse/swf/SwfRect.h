#pragma once

#include <cstdint>

class SwfBuffer;

// The RECT record: xmin, xmax, ymin, ymax in twips.
class SwfRect
{
public:
    SwfRect() = default;
    // Arguments in corner order; the record stores them as x and y ranges.
    SwfRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

    // NBits (5 bits) = signed bit count of the largest magnitude, at least
    // minimumBits; then xmin, xmax, ymin, ymax in NBits each; then aligned.
    void Write(SwfBuffer& out, int minimumBits = 0) const;

    int32_t XMin() const { return m_xmin; }
    int32_t XMax() const { return m_xmax; }
    int32_t YMin() const { return m_ymin; }
    int32_t YMax() const { return m_ymax; }

private:
    int32_t m_xmin = 0;
    int32_t m_xmax = 0;
    int32_t m_ymin = 0;
    int32_t m_ymax = 0;
};
