#pragma once

#include <array>
#include <cstdint>
#include <optional>

class SwfBuffer;

// The colour transforms CXFORM (r, g, b terms) and CXFORMWITHALPHA (r, g, b,
// a terms). Multiply terms are 8.8 fixed point, add terms plain values.
class SwfCxform
{
public:
    enum class Alpha
    {
        Without,
        With
    };
    using Terms = std::array<int16_t, 4>; // r, g, b, a

    SwfCxform(Alpha alpha, std::optional<Terms> multiply, std::optional<Terms> add);

    void Write(SwfBuffer& out) const;

private:
    bool m_hasAlpha;
    std::optional<Terms> m_multiply;
    std::optional<Terms> m_add;
};
