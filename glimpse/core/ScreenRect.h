#pragma once

#include <cstdint>

// A rectangle of screen or frame pixels: left and top inclusive, right and
// bottom exclusive, as 32-bit signed values.
struct ScreenRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ScreenRect&) const = default;
};
