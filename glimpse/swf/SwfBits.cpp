#include "glimpse/swf/SwfBits.h"

#include "glimpse/swf/SwfTrace.h"

#include <bit>

int UnsignedBits(uint32_t value)
{
    return std::bit_width(value);
}

int SignedBits(int64_t value)
{
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    int bits = std::bit_width(magnitude) + 1;
    if (bits > 32)
        SwfTrace("SignedBits: %d bits for %lld\n", bits, static_cast<long long>(value));
    return bits;
}
