#pragma once

#include "glimpse/core/RecordingFile.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>

// The limits a recording file keeps so that its readers can use it: every
// offset fits the index's u32 fields, and the index record fits the readers'
// record buffer. Tests lower them instead of writing gigabytes.
struct SRecordingLimits
{
    // The file never grows beyond this many bytes (closing records included).
    std::uint64_t maxFileBytes = std::uint64_t{1} << 32;
    // An index with more entries is thinned to this many.
    std::size_t maxIndexEntries = RECORDING_MAX_INDEX_ENTRIES;
};

// The writing half of a recording file, shared by the writer and the
// appender: it stores whole records at the end of the data, keeps the
// key-frame index, and at Finish writes the closing key-frame mark (when the
// last stored time is not indexed yet), the index record and the trailer.
//
// A record that would take the file past the size limit (with room left for
// the closing records) is not stored, nor is any later one; this is logged
// once. After a failed write nothing more is stored, and Finish cuts the file
// back to the end of the last record written whole and indexes only what lies
// before that point.
class CRecordingStore
{
public:
    explicit CRecordingStore(const SRecordingLimits& limits = {}) : m_limits(limits) {}

    // Starts storing at offset of file (an empty file: 0; an appended file:
    // its data end), with the given index, last stored time and frame size
    // for the closing records. The store does not own the file.
    void Begin(std::FILE* file, std::int64_t offset, std::map<std::uint32_t, std::uint32_t> index,
               std::uint32_t lastTimeMs, std::uint16_t frameWidth, std::uint16_t frameHeight);
    void SetFrameSize(std::uint16_t frameWidth, std::uint16_t frameHeight);

    // Stores one whole record (its time already final); a key frame enters
    // the index. False when it was not stored.
    bool Store(std::span<const std::uint8_t> record);
    // Writes the closing records and the trailer when anything was stored
    // (or an index was given to Begin); false when a write failed.
    bool Finish();

    std::int64_t Offset() const { return m_offset; }
    bool Stopped() const { return m_stopped; }

private:
    bool WriteAll(std::span<const std::uint8_t> bytes);
    std::uint64_t ClosingRoom() const;

    SRecordingLimits m_limits;
    std::FILE* m_file = nullptr;
    std::int64_t m_offset = 0; // end of the last record written whole
    bool m_anything = false;   // something to index at Finish
    bool m_stopped = false;    // a write failed or the size limit was reached
    bool m_failed = false;     // a write failed: the file may hold a partial record
    std::uint32_t m_lastTimeMs = 0;
    std::uint16_t m_frameWidth = 0;
    std::uint16_t m_frameHeight = 0;
    std::map<std::uint32_t, std::uint32_t> m_index;
};
