#pragma once

#include <cstdint>

class SwfBuffer;

// An RGB or RGBA colour record: r, g, b and, only when it has alpha, a.
class SwfRgb
{
public:
    enum class Alpha
    {
        Without,
        With
    };

    SwfRgb() = default;
    SwfRgb(uint8_t r, uint8_t g, uint8_t b);            // a = 255, no alpha
    SwfRgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a); // with alpha

    // From 0x00BBGGRR (a = 255, no alpha).
    static SwfRgb FromBgr(uint32_t word);
    // From 0xAABBGGRR, with alpha.
    static SwfRgb FromAbgr(uint32_t word);

    void SetAlpha(Alpha alpha) { m_hasAlpha = alpha == Alpha::With; }
    bool HasAlpha() const { return m_hasAlpha; }
    uint8_t R() const { return m_r; }
    uint8_t G() const { return m_g; }
    uint8_t B() const { return m_b; }
    uint8_t A() const { return m_a; }

    void Write(SwfBuffer& out) const;

private:
    uint8_t m_r = 0;
    uint8_t m_g = 0;
    uint8_t m_b = 0;
    uint8_t m_a = 255;
    bool m_hasAlpha = false;
};
