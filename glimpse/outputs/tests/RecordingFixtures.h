#pragma once

#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// Records and whole recording files for the tests, built from the record
// builders of glimpse/core/StreamRecord.h and laid out by hand, so that no
// expected byte comes from the code under test.
namespace recording_fixtures {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t WIDTH = 64;
constexpr std::uint16_t HEIGHT = 48;

Bytes KeyFrame(std::uint32_t timeMs);
Bytes FrameEnd(std::uint32_t timeMs);
Bytes NoChange(std::uint32_t timeMs);
// A small bitmap record whose data carries tag, so records can be told apart.
Bytes Bitmap(std::uint32_t timeMs, std::uint8_t tag = 0);
// The closing key-frame mark: type 4, 28 bytes, every other field 0.
Bytes ClosingMark(std::uint32_t timeMs);
Bytes WithTime(Bytes record, std::uint32_t timeMs);
std::uint32_t TimeOf(const Bytes& record);
std::uint16_t TypeOf(const Bytes& record);

// A whole file: the records, a closing mark when the last time is not a key
// frame's, the index over the key frames and the trailer.
Bytes RecordingFile(const std::vector<Bytes>& records);
// Records back to back.
Bytes Concatenate(const std::vector<Bytes>& records);
// The index record and the trailer for data that ends at dataEnd.
Bytes IndexAndTrailer(std::uint32_t durationMs, const std::vector<IndexEntry>& entries, std::uint32_t dataEnd);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

} // namespace recording_fixtures
