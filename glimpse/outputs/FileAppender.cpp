#include "glimpse/outputs/FileAppender.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/ReadFileAt.h"
#include "glimpse/core/StreamRecord.h"

#include <sys/types.h>
#include <unistd.h>

#include <utility>

namespace {

const char* const TEXT_CANNOT_OPEN = "无法打开文件";
const char* const TEXT_INDEX_FAILED = "初始化关键帧失败";

// Whether the 28 bytes before position are a closing key-frame mark: a key
// frame of 28 bytes whose other fields are 0. A key frame of the capture
// carries its tail mark, so a recording that ends in one keeps it.
bool IsClosingMark(std::FILE* file, std::int64_t position)
{
    if (position < static_cast<std::int64_t>(RECORD_HEADER_SIZE))
        return false;
    std::uint8_t bytes[RECORD_HEADER_SIZE];
    if (ReadFileAt(bytes, file, position - static_cast<std::int64_t>(RECORD_HEADER_SIZE), sizeof bytes) != 0)
        return false;
    const StreamRecordHeader header = ReadRecordHeader(bytes);
    return header.marker == RECORD_MARKER && header.type == static_cast<std::uint16_t>(StreamRecordType::KeyFrame) &&
           header.length == RECORD_HEADER_SIZE && header.flags == 0 && header.extra == 0 && header.tailMark == 0;
}

} // namespace

CFileAppender::CFileAppender(std::string path, const SRecordingLimits& limits)
    : CRecordingFileRender(std::move(path), limits)
{
}

int CFileAppender::Init()
{
    CAutoLock lock(&m_renderLock);
    if (m_file != nullptr)
        return 0;
    if (!TakeOver()) {
        if (m_file != nullptr) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        SetLastError(TEXT_INDEX_FAILED);
        return 0;
    }
    m_running.store(1);
    return 1;
}

bool CFileAppender::TakeOver()
{
    m_file = std::fopen(m_path.c_str(), "r+b");
    if (m_file == nullptr) {
        SetLastError(TEXT_CANNOT_OPEN);
        return false;
    }
    SRecordingIndex index;
    if (!ReadRecordingIndex(m_file, index))
        return false;
    const bool dropMark = IsClosingMark(m_file, index.offset);
    const std::int64_t dataEnd = dropMark ? index.offset - static_cast<std::int64_t>(RECORD_HEADER_SIZE) : index.offset;
    // The old mark's entry goes with the mark: left alone, it would name
    // whatever record comes first at the data end (or the new index itself
    // when nothing is appended). Close writes a new mark when one is needed.
    if (dropMark) {
        const auto entry = index.entries.find(index.durationMs);
        if (entry != index.entries.end() && entry->second == static_cast<std::uint32_t>(dataEnd))
            index.entries.erase(entry);
    }
    // The frame size of the closing records: the header of the first record.
    std::uint8_t first[RECORD_HEADER_SIZE] = {};
    if (dataEnd >= static_cast<std::int64_t>(RECORD_HEADER_SIZE) && ReadFileAt(first, m_file, 0, sizeof first) != 0)
        return false;
    const StreamRecordHeader saved = ReadRecordHeader(first);
    // Every check passed: only now does the file change.
    std::fflush(m_file);
    if (::ftruncate(::fileno(m_file), static_cast<off_t>(dataEnd)) != 0 ||
        fseeko(m_file, static_cast<off_t>(dataEnd), SEEK_SET) != 0)
        return false;
    m_oldDurationMs = index.durationMs;
    m_store = CRecordingStore(m_limits);
    m_store.Begin(m_file, dataEnd, std::move(index.entries), m_oldDurationMs, saved.frameWidth, saved.frameHeight);
    return true;
}

std::uint32_t CFileAppender::RecordTime(const StreamRecordHeader& header)
{
    return header.timeMs + m_oldDurationMs;
}
