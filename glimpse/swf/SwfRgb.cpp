#include "glimpse/swf/SwfRgb.h"

#include "glimpse/swf/SwfBuffer.h"

SwfRgb::SwfRgb(uint8_t r, uint8_t g, uint8_t b) : m_r(r), m_g(g), m_b(b) {}

SwfRgb::SwfRgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : m_r(r), m_g(g), m_b(b), m_a(a), m_hasAlpha(true) {}

SwfRgb SwfRgb::FromBgr(uint32_t word)
{
    return SwfRgb(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16));
}

SwfRgb SwfRgb::FromAbgr(uint32_t word)
{
    return SwfRgb(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                  static_cast<uint8_t>(word >> 24));
}

void SwfRgb::Write(SwfBuffer& out) const
{
    out.WriteU8(m_r);
    out.WriteU8(m_g);
    out.WriteU8(m_b);
    if (m_hasAlpha)
        out.WriteU8(m_a);
}
