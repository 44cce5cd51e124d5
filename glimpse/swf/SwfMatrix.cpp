#include "glimpse/swf/SwfMatrix.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfTrace.h"

#include <algorithm>

namespace {

// A 5-bit count announces at most 31 bits; SignedBits gives 31 for any
// magnitude up to this.
constexpr int32_t MAX_MAGNITUDE = (1 << 30) - 1;

// The value itself, or the nearest one its field can hold.
int32_t Fitted(int32_t value)
{
    int32_t fitted = std::clamp(value, -MAX_MAGNITUDE, MAX_MAGNITUDE);
    if (fitted != value)
        SwfTrace("Matrix: %d does not fit in 31 bits\n", value);
    return fitted;
}

int PairBits(int32_t first, int32_t second)
{
    return std::max(SignedBits(first), SignedBits(second));
}

} // namespace

SwfMatrix::SwfMatrix(Part scale, int32_t scaleX, int32_t scaleY, Part rotate, int32_t rotateSkew0, int32_t rotateSkew1,
                     int32_t translateX, int32_t translateY)
    : m_identity(false), m_hasScale(scale == Part::Present), m_scaleX(Fitted(scaleX)), m_scaleY(Fitted(scaleY)),
      m_hasRotate(rotate == Part::Present), m_rotateSkew0(Fitted(rotateSkew0)), m_rotateSkew1(Fitted(rotateSkew1)),
      m_translateX(Fitted(translateX)), m_translateY(Fitted(translateY)), m_scaleBits(PairBits(m_scaleX, m_scaleY)),
      m_rotateBits(PairBits(m_rotateSkew0, m_rotateSkew1)), m_translateBits(PairBits(m_translateX, m_translateY))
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
