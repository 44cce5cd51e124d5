#pragma once

#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

// The layout of a recording file (.qvx) as its readers see it: the stream
// records back to back from offset 0, then the key-frame index record and an
// 8-byte trailer that holds the index record's offset twice.
//
// Every record read from a file is checked before use: marker 1, a length of
// at least 28 and at most RECORDING_MAX_RECORD bytes, the whole record inside
// the file, and the fields of its type inside its length (CRecordView). A
// corrupt file therefore never makes a read outside a buffer.

// The readers' record buffer: no record of a recording file is longer.
constexpr std::uint32_t RECORDING_MAX_RECORD = 196608;
constexpr std::size_t RECORDING_TRAILER_SIZE = 8;
// The most index entries an index record of RECORDING_MAX_RECORD bytes holds.
constexpr std::size_t RECORDING_MAX_INDEX_ENTRIES = (RECORDING_MAX_RECORD - INDEX_ENTRIES_OFFSET) / INDEX_ENTRY_SIZE;

// The key-frame index of a recording file.
struct SRecordingIndex
{
    std::int64_t offset = 0;       // where the index record starts
    std::uint32_t durationMs = 0;  // u32 at 28 of the index record
    std::uint16_t frameWidth = 0;  // of the index record's header
    std::uint16_t frameHeight = 0; // of the index record's header
    // Time to file offset; of entries with the same time the later one wins.
    std::map<std::uint32_t, std::uint32_t> entries;
};

// Finds and reads the index of an open recording file: the u32 eight bytes
// before the end is the index record's offset, and the record there must be a
// valid index record (type 5) whose entries fit into it. False for a file
// without a usable index; the file position is undefined afterwards.
bool ReadRecordingIndex(std::FILE* file, SRecordingIndex& index);

// What ReadRecordingRecord found.
enum class ERecordRead
{
    Read,
    // The bytes at the position are no complete, valid record (also at the
    // end of the data, where the trailer lies).
    Invalid,
};

// Reads the record at position into record (resized to its length).
ERecordRead ReadRecordingRecord(std::FILE* file, std::int64_t position, std::vector<std::uint8_t>& record);

// The size of an open file, or -1.
std::int64_t RecordingFileSize(std::FILE* file);
