#include "glimpse/outputs/RecordingStore.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/vncLog.h"

#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int LOG_ERROR_LEVEL = 1;

// Keeps the first, the last and evenly spaced entries in between.
std::vector<IndexEntry> ThinIndex(const std::vector<IndexEntry>& all, std::size_t keep)
{
    if (all.size() <= keep || keep < 2)
        return all;
    std::vector<IndexEntry> kept;
    kept.reserve(keep);
    const std::size_t last = all.size() - 1;
    for (std::size_t k = 0; k < keep; ++k)
        kept.push_back(all[(k * last + (keep - 1) / 2) / (keep - 1)]);
    return kept;
}

} // namespace

void CRecordingStore::Begin(std::FILE* file, std::int64_t offset, std::map<std::uint32_t, std::uint32_t> index,
                            std::uint32_t lastTimeMs, std::uint16_t frameWidth, std::uint16_t frameHeight)
{
    m_file = file;
    m_offset = offset;
    m_index = std::move(index);
    m_anything = !m_index.empty() || offset > 0;
    m_stopped = false;
    m_failed = false;
    m_lastTimeMs = lastTimeMs;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

void CRecordingStore::SetFrameSize(std::uint16_t frameWidth, std::uint16_t frameHeight)
{
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

std::uint64_t CRecordingStore::ClosingRoom() const
{
    return RECORD_HEADER_SIZE + INDEX_ENTRIES_OFFSET + INDEX_ENTRY_SIZE * m_limits.maxIndexEntries +
           RECORDING_TRAILER_SIZE;
}

bool CRecordingStore::WriteAll(std::span<const std::uint8_t> bytes)
{
    // Flushed at once, so a failure is seen at the record that caused it.
    return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() && std::fflush(m_file) == 0;
}

bool CRecordingStore::Store(std::span<const std::uint8_t> record)
{
    if (m_file == nullptr || m_stopped || record.size() < RECORD_HEADER_SIZE)
        return false;
    if (static_cast<std::uint64_t>(m_offset) + record.size() + ClosingRoom() > m_limits.maxFileBytes) {
        g_vncLog.Print(LOG_ERROR_LEVEL, "recording file full at %lld bytes: later records are not stored\n",
                       static_cast<long long>(m_offset));
        m_stopped = true;
        return false;
    }
    if (!WriteAll(record)) {
        g_vncLog.Print(LOG_ERROR_LEVEL, "recording file write failed at %lld: later records are not stored\n",
                       static_cast<long long>(m_offset));
        m_stopped = true;
        m_failed = true;
        return false;
    }
    const StreamRecordHeader header = ReadRecordHeader(record.data());
    if (header.type == static_cast<std::uint16_t>(StreamRecordType::KeyFrame))
        m_index[header.timeMs] = static_cast<std::uint32_t>(m_offset);
    m_offset += static_cast<std::int64_t>(record.size());
    m_lastTimeMs = header.timeMs;
    m_anything = true;
    return true;
}

bool CRecordingStore::Finish()
{
    if (m_file == nullptr || !m_anything)
        return true;
    std::fflush(m_file);
    std::clearerr(m_file);
    // Whatever follows the last whole record (a partial one after a failed
    // write, an old index) goes; the closing records take its place.
    if (::ftruncate(::fileno(m_file), static_cast<off_t>(m_offset)) != 0 ||
        fseeko(m_file, static_cast<off_t>(m_offset), SEEK_SET) != 0)
        return false;
    std::int64_t end = m_offset;
    bool written = true;
    if (m_index.find(m_lastTimeMs) == m_index.end()) {
        StreamRecordHeader mark;
        mark.type = static_cast<std::uint16_t>(StreamRecordType::KeyFrame);
        mark.length = RECORD_HEADER_SIZE;
        mark.frameWidth = m_frameWidth;
        mark.frameHeight = m_frameHeight;
        mark.timeMs = m_lastTimeMs;
        std::uint8_t bytes[RECORD_HEADER_SIZE];
        WriteRecordHeader(bytes, mark);
        m_index[m_lastTimeMs] = static_cast<std::uint32_t>(end);
        written = WriteAll(bytes);
        end += RECORD_HEADER_SIZE;
    }
    std::vector<IndexEntry> entries;
    entries.reserve(m_index.size());
    for (const auto& [timeMs, offset] : m_index)
        entries.push_back({timeMs, offset});
    const std::vector<std::uint8_t> index =
        MakeIndexRecord(m_frameWidth, m_frameHeight, m_lastTimeMs, ThinIndex(entries, m_limits.maxIndexEntries));
    std::uint8_t trailer[RECORDING_TRAILER_SIZE];
    WriteLe32(trailer, 0, static_cast<std::uint32_t>(end));
    WriteLe32(trailer, 4, static_cast<std::uint32_t>(end));
    written = written && !index.empty() && WriteAll(index) && WriteAll(trailer);
    if (!written) {
        // No half index: the file keeps its whole records only.
        g_vncLog.Print(LOG_ERROR_LEVEL, "recording file: the index could not be written\n");
        if (::ftruncate(::fileno(m_file), static_cast<off_t>(m_offset)) != 0)
            return false;
    }
    return written;
}
