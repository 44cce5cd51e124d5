#include "glimpse/swf/SwfCxform.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"

#include <algorithm>

SwfCxform::SwfCxform(Alpha alpha, std::optional<Terms> multiply, std::optional<Terms> add)
    : m_hasAlpha(alpha == Alpha::With), m_multiply(multiply), m_add(add)
{
}

void SwfCxform::Write(SwfBuffer& out) const
{
    size_t termCount = m_hasAlpha ? 4 : 3;
    // The width covers every term, present or not.
    int bits = 1;
    for (size_t i = 0; i < termCount; ++i) {
        bits = std::max(bits, SignedBits(m_multiply ? (*m_multiply)[i] : 0));
        bits = std::max(bits, SignedBits(m_add ? (*m_add)[i] : 0));
    }
    out.Align();
    out.WriteBits(m_add ? 1 : 0, 1);
    out.WriteBits(m_multiply ? 1 : 0, 1);
    out.WriteBits(static_cast<uint32_t>(bits), 4);
    if (m_multiply) {
        for (size_t i = 0; i < termCount; ++i)
            out.WriteSignedBits((*m_multiply)[i], bits);
    }
    if (m_add) {
        for (size_t i = 0; i < termCount; ++i)
            out.WriteSignedBits((*m_add)[i], bits);
    }
    out.Align();
}
