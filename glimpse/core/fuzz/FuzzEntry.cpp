#include "glimpse/core/fuzz/DecoderTarget.h"

// libFuzzer entry: a broken invariant aborts, so the fuzzer keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!RunDecoderTarget(data, size).consistent)
        __builtin_trap();
    return 0;
}
