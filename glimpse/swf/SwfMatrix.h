#pragma once

#include <cstdint>

class SwfBuffer;

// The MATRIX record. Scale and rotate terms are 16.16 fixed point, the
// translation is in twips. A default-made matrix is the identity and is
// written as the single byte 0.
class SwfMatrix
{
public:
    enum class Part
    {
        Omitted,
        Present
    };

    SwfMatrix() = default;
    SwfMatrix(Part scale, int32_t scaleX, int32_t scaleY, Part rotate, int32_t rotateSkew0, int32_t rotateSkew1,
              int32_t translateX, int32_t translateY);

    // Scale only, plus translation (the form bitmap and gradient fills use).
    static SwfMatrix Scaled(int32_t scaleX, int32_t scaleY, int32_t translateX, int32_t translateY);

    bool IsIdentity() const { return m_identity; }
    void Write(SwfBuffer& out) const;

private:
    bool m_identity = true;
    bool m_hasScale = false;
    int32_t m_scaleX = 0x10000;
    int32_t m_scaleY = 0x10000;
    bool m_hasRotate = false;
    int32_t m_rotateSkew0 = 0;
    int32_t m_rotateSkew1 = 0;
    int32_t m_translateX = 0;
    int32_t m_translateY = 0;
    int m_scaleBits = 0;
    int m_rotateBits = 0;
    int m_translateBits = 0;
};
