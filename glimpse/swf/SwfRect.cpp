#include "glimpse/swf/SwfRect.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"

#include <algorithm>
#include <cstdlib>

SwfRect::SwfRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax)
    : m_xmin(xmin), m_xmax(xmax), m_ymin(ymin), m_ymax(ymax)
{
}

void SwfRect::Write(SwfBuffer& out, int minimumBits) const
{
    int bits = std::max({SignedBits(m_xmin), SignedBits(m_xmax), SignedBits(m_ymin), SignedBits(m_ymax)});
    bits = std::max(bits, minimumBits);
    out.WriteBits(static_cast<uint32_t>(bits), 5);
    out.WriteSignedBits(m_xmin, bits);
    out.WriteSignedBits(m_xmax, bits);
    out.WriteSignedBits(m_ymin, bits);
    out.WriteSignedBits(m_ymax, bits);
    out.Align();
}
