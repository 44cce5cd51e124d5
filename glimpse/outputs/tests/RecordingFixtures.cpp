#include "glimpse/outputs/tests/RecordingFixtures.h"

#include "glimpse/core/LittleEndian.h"

#include <fstream>
#include <iterator>

namespace recording_fixtures {

Bytes KeyFrame(std::uint32_t timeMs)
{
    return MakeKeyFrameRecord({WIDTH, HEIGHT, timeMs});
}

Bytes FrameEnd(std::uint32_t timeMs)
{
    return MakeFrameEndRecord({WIDTH, HEIGHT, timeMs});
}

Bytes NoChange(std::uint32_t timeMs)
{
    return MakeNoChangeRecord({WIDTH, HEIGHT, timeMs});
}

Bytes Bitmap(std::uint32_t timeMs, std::uint8_t tag)
{
    const Bytes data(12, tag);
    return MakeBitmapRecord({WIDTH, HEIGHT, timeMs}, 32, BitmapEncoding::Raw, {0, 0, 1, 3}, data);
}

Bytes ClosingMark(std::uint32_t timeMs)
{
    Bytes mark(RECORD_HEADER_SIZE, 0);
    StreamRecordHeader header;
    header.type = static_cast<std::uint16_t>(StreamRecordType::KeyFrame);
    header.length = RECORD_HEADER_SIZE;
    header.frameWidth = WIDTH;
    header.frameHeight = HEIGHT;
    header.timeMs = timeMs;
    WriteRecordHeader(mark.data(), header);
    return mark;
}

Bytes WithTime(Bytes record, std::uint32_t timeMs)
{
    WriteLe32(record.data(), 20, timeMs);
    return record;
}

std::uint32_t TimeOf(const Bytes& record)
{
    return ReadLe32(record.data(), 20);
}

std::uint16_t TypeOf(const Bytes& record)
{
    return ReadLe16(record.data(), 2);
}

Bytes Concatenate(const std::vector<Bytes>& records)
{
    Bytes all;
    for (const Bytes& record : records)
        all.insert(all.end(), record.begin(), record.end());
    return all;
}

Bytes IndexAndTrailer(std::uint32_t durationMs, const std::vector<IndexEntry>& entries, std::uint32_t dataEnd)
{
    Bytes bytes = MakeIndexRecord(WIDTH, HEIGHT, durationMs, entries);
    Bytes trailer(8);
    WriteLe32(trailer.data(), 0, dataEnd);
    WriteLe32(trailer.data(), 4, dataEnd);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

Bytes RecordingFile(const std::vector<Bytes>& records)
{
    Bytes data = Concatenate(records);
    std::vector<IndexEntry> entries;
    std::uint32_t offset = 0;
    std::uint32_t last = 0;
    for (const Bytes& record : records) {
        last = TimeOf(record);
        if (TypeOf(record) == static_cast<std::uint16_t>(StreamRecordType::KeyFrame)) {
            if (!entries.empty() && entries.back().timeMs == last)
                entries.back().offset = offset;
            else
                entries.push_back({last, offset});
        }
        offset += static_cast<std::uint32_t>(record.size());
    }
    if (entries.empty() || entries.back().timeMs != last) {
        const Bytes mark = ClosingMark(last);
        entries.push_back({last, offset});
        data.insert(data.end(), mark.begin(), mark.end());
        offset += static_cast<std::uint32_t>(mark.size());
    }
    const Bytes tail = IndexAndTrailer(last, entries, offset);
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace recording_fixtures
