#include "glimpse/core/RecordingFile.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/ReadFileAt.h"
#include "glimpse/core/RecordView.h"

#include <sys/types.h>

std::int64_t RecordingFileSize(std::FILE* file)
{
    if (file == nullptr || fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return static_cast<std::int64_t>(ftello(file));
}

ERecordRead ReadRecordingRecord(std::FILE* file, std::int64_t position, std::vector<std::uint8_t>& record)
{
    std::uint8_t header[RECORD_HEADER_SIZE];
    if (ReadFileAt(header, file, position, RECORD_HEADER_SIZE) != 0)
        return ERecordRead::Invalid;
    const StreamRecordHeader fields = ReadRecordHeader(header);
    if (fields.marker != RECORD_MARKER || fields.length < RECORD_HEADER_SIZE || fields.length > RECORDING_MAX_RECORD)
        return ERecordRead::Invalid;
    record.resize(fields.length);
    std::copy(header, header + RECORD_HEADER_SIZE, record.begin());
    const std::int64_t rest = fields.length - static_cast<std::int64_t>(RECORD_HEADER_SIZE);
    if (rest > 0 && ReadFileAt(record.data() + RECORD_HEADER_SIZE, file,
                               position + static_cast<std::int64_t>(RECORD_HEADER_SIZE), rest) != 0)
        return ERecordRead::Invalid;
    if (!CRecordView(record).IsValid())
        return ERecordRead::Invalid;
    return ERecordRead::Read;
}

bool ReadRecordingIndex(std::FILE* file, SRecordingIndex& index)
{
    const std::int64_t size = RecordingFileSize(file);
    if (size < static_cast<std::int64_t>(RECORDING_TRAILER_SIZE))
        return false;
    std::uint8_t trailer[4];
    if (ReadFileAt(trailer, file, size - static_cast<std::int64_t>(RECORDING_TRAILER_SIZE), sizeof trailer) != 0)
        return false;
    const std::int64_t offset = ReadLe32(trailer, 0);
    std::vector<std::uint8_t> record;
    if (ReadRecordingRecord(file, offset, record) != ERecordRead::Read)
        return false;
    const CRecordView view(record);
    const auto fields = view.Index();
    if (!fields)
        return false;
    index = {};
    index.offset = offset;
    index.durationMs = fields->durationMs;
    index.frameWidth = view.Header().frameWidth;
    index.frameHeight = view.Header().frameHeight;
    for (std::uint32_t i = 0; i < fields->count; ++i) {
        const IndexEntry entry = fields->Entry(i);
        index.entries[entry.timeMs] = entry.offset;
    }
    return true;
}
