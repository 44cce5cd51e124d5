#pragma once

#include <cstdint>

// Bit-field widths of SWF records.

// Number of bits an unsigned field needs to hold value (0 for 0).
int UnsignedBits(uint32_t value);

// Number of bits a signed field needs to hold every value whose magnitude is
// at most |value|: UnsignedBits(|value|) + 1, so 1 for 0.
int SignedBits(int64_t value);
