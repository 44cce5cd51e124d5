#include "SwfMatrix.h"

#include "SwfBits.h"
#include "SwfBuffer.h"

#include <algorithm>

namespace {

int PairBits(int32_t first, int32_t second)
{
    return std::max(SignedBits(first), SignedBits(second));
}

} // namespace

SwfMatrix::SwfMatrix(Part scale, int32_t scaleX, int32_t scaleY, Part rotate, int32_t rotateSkew0,
    int32_t rotateSkew1, int32_t translateX, int32_t translateY)
    : m_identity(false)
    , m_hasScale(scale == Part::Present)
    , m_scaleX(scaleX)
    , m_scaleY(scaleY)
    , m_hasRotate(rotate == Part::Present)
    , m_rotateSkew0(rotateSkew0)
    , m_rotateSkew1(rotateSkew1)
    , m_translateX(translateX)
    , m_translateY(translateY)
    , m_scaleBits(PairBits(scaleX, scaleY))
    , m_rotateBits(PairBits(rotateSkew0, rotateSkew1))
    , m_translateBits(PairBits(translateX, translateY))
{
}

SwfMatrix SwfMatrix::Scaled(int32_t scaleX, int32_t scaleY, int32_t translateX, int32_t translateY)
{
    return SwfMatrix(Part::Present, scaleX, scaleY, Part::Omitted, 0, 0, translateX, translateY);
}

void SwfMatrix::Write(SwfBuffer& out) const
{
    out.Align();
    if (m_identity) {
        out.WriteU8(0);
        return;
    }
    out.WriteBits(m_hasScale ? 1 : 0, 1);
    if (m_hasScale) {
        out.WriteBits(static_cast<uint32_t>(m_scaleBits), 5);
        out.WriteSignedBits(m_scaleX, m_scaleBits);
        out.WriteSignedBits(m_scaleY, m_scaleBits);
    }
    out.WriteBits(m_hasRotate ? 1 : 0, 1);
    if (m_hasRotate) {
        out.WriteBits(static_cast<uint32_t>(m_rotateBits), 5);
        out.WriteSignedBits(m_rotateSkew0, m_rotateBits);
        out.WriteSignedBits(m_rotateSkew1, m_rotateBits);
    }
    out.WriteBits(static_cast<uint32_t>(m_translateBits), 5);
    out.WriteSignedBits(m_translateX, m_translateBits);
    out.WriteSignedBits(m_translateY, m_translateBits);
    out.Align();
}
