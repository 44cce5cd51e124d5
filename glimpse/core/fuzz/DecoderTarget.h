#pragma once

#include <cstddef>
#include <cstdint>

// One run of the hostile-input target over bytes from a fuzzer, a corpus file
// or a test: the bytes go through CRecordView, CPackWalker and both decoders
// as a record, through the index finder and the record reader as a recording
// file, and through every encoder and back as a screen.
struct DecoderTargetResult
{
    int decodedRecords = 0; // successful DecodeRect / DecodeRectToImage calls
    // False when a decoder wrote outside its record's rectangle or an encoded
    // screen did not decode to the pixels it came from.
    bool consistent = true;
};

enum class TargetParts
{
    RecordsOnly,
    RecordsAndScreens,
};

DecoderTargetResult RunDecoderTarget(const std::uint8_t* data, std::size_t size,
                                     TargetParts parts = TargetParts::RecordsAndScreens);
