#include "glimpse/core/StreamRecord.h"

#include "glimpse/core/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t MAX_RECORD_LENGTH = std::numeric_limits<std::uint32_t>::max();

StreamRecordHeader HeaderFor(StreamRecordType type, std::size_t length, const RecordFrame& frame, std::uint32_t extra,
                             std::uint32_t tailMark)
{
    StreamRecordHeader header;
    header.type = static_cast<std::uint16_t>(type);
    header.length = static_cast<std::uint32_t>(length);
    header.frameWidth = frame.width;
    header.frameHeight = frame.height;
    header.extra = extra;
    header.timeMs = frame.timeMs;
    header.tailMark = tailMark;
    return header;
}

std::vector<std::uint8_t> MakeHeaderOnlyRecord(StreamRecordType type, const RecordFrame& frame, std::uint32_t extra)
{
    std::vector<std::uint8_t> record(RECORD_HEADER_SIZE, 0);
    WriteRecordHeader(record.data(), HeaderFor(type, RECORD_HEADER_SIZE, frame, extra, TAIL_MARK_EVENT));
    return record;
}

} // namespace

void WriteRecordHeader(std::uint8_t* record, const StreamRecordHeader& header)
{
    WriteLe16(record, 0, header.marker);
    WriteLe16(record, 2, header.type);
    WriteLe32(record, 4, header.flags);
    WriteLe32(record, 8, header.length);
    WriteLe16(record, 12, header.frameWidth);
    WriteLe16(record, 14, header.frameHeight);
    WriteLe32(record, 16, header.extra);
    WriteLe32(record, 20, header.timeMs);
    WriteLe32(record, 24, header.tailMark);
}

StreamRecordHeader ReadRecordHeader(const std::uint8_t* record)
{
    StreamRecordHeader header;
    header.marker = ReadLe16(record, 0);
    header.type = ReadLe16(record, 2);
    header.flags = ReadLe32(record, 4);
    header.length = ReadLe32(record, 8);
    header.frameWidth = ReadLe16(record, 12);
    header.frameHeight = ReadLe16(record, 14);
    header.extra = ReadLe32(record, 16);
    header.timeMs = ReadLe32(record, 20);
    header.tailMark = ReadLe32(record, 24);
    return header;
}

void WriteBitmapRecordFrame(std::uint8_t* record, const RecordFrame& frame, std::uint16_t bitsPerPixel,
                            BitmapEncoding encoding, const ScreenRect& rect, std::size_t dataLength)
{
    const std::size_t length = BITMAP_RECORD_OVERHEAD + dataLength;
    WriteRecordHeader(record, HeaderFor(StreamRecordType::Bitmap, length, frame, 0, TAIL_MARK_BITMAP));
    WriteLe16(record, 28, bitsPerPixel);
    WriteLe16(record, 30, static_cast<std::uint16_t>(encoding));
    WriteLe16(record, 32, static_cast<std::uint16_t>(rect.left));
    WriteLe16(record, 34, static_cast<std::uint16_t>(rect.top));
    WriteLe16(record, 36, static_cast<std::uint16_t>(rect.right));
    WriteLe16(record, 38, static_cast<std::uint16_t>(rect.bottom));
    WriteLe32(record, BITMAP_DATA_OFFSET + dataLength, 0);
}

std::vector<std::uint8_t> MakeBitmapRecord(const RecordFrame& frame, std::uint16_t bitsPerPixel,
                                           BitmapEncoding encoding, const ScreenRect& rect,
                                           std::span<const std::uint8_t> data)
{
    if (data.size() > MAX_RECORD_LENGTH - BITMAP_RECORD_OVERHEAD)
        return {};
    std::vector<std::uint8_t> record(BITMAP_RECORD_OVERHEAD + data.size(), 0);
    std::copy(data.begin(), data.end(), record.begin() + BITMAP_DATA_OFFSET);
    WriteBitmapRecordFrame(record.data(), frame, bitsPerPixel, encoding, rect, data.size());
    return record;
}

std::vector<std::uint8_t> MakeCursorRecord(const RecordFrame& frame, const CursorShape& shape,
                                           std::span<const std::uint8_t> compressedImage)
{
    if (compressedImage.size() > MAX_RECORD_LENGTH - CURSOR_RECORD_OVERHEAD)
        return {};
    const std::size_t length = CURSOR_RECORD_OVERHEAD + compressedImage.size();
    std::vector<std::uint8_t> record(length, 0);
    WriteRecordHeader(record.data(),
                      HeaderFor(StreamRecordType::Cursor, length, frame, RECORD_EXTRA_MARK, TAIL_MARK_EVENT));
    WriteLe32(record.data(), 28, shape.cursorId);
    WriteLe16(record.data(), 32, shape.flags);
    WriteLe16(record.data(), 34, shape.width);
    WriteLe16(record.data(), 36, shape.height);
    WriteLe16(record.data(), 38, static_cast<std::uint16_t>(shape.x));
    WriteLe16(record.data(), 40, static_cast<std::uint16_t>(shape.y));
    std::copy(compressedImage.begin(), compressedImage.end(), record.begin() + CURSOR_IMAGE_OFFSET);
    return record;
}

std::vector<std::uint8_t> MakeKeyFrameRecord(const RecordFrame& frame)
{
    return MakeHeaderOnlyRecord(StreamRecordType::KeyFrame, frame, 0);
}

std::vector<std::uint8_t> MakeFrameEndRecord(const RecordFrame& frame)
{
    return MakeHeaderOnlyRecord(StreamRecordType::FrameEnd, frame, 0);
}

std::vector<std::uint8_t> MakeNoChangeRecord(const RecordFrame& frame)
{
    return MakeHeaderOnlyRecord(StreamRecordType::NoChange, frame, RECORD_EXTRA_MARK);
}

std::vector<std::uint8_t> MakeIndexRecord(std::uint16_t frameWidth, std::uint16_t frameHeight, std::uint32_t durationMs,
                                          std::span<const IndexEntry> entries)
{
    if (entries.size() > (MAX_RECORD_LENGTH - INDEX_ENTRIES_OFFSET) / INDEX_ENTRY_SIZE)
        return {};
    const std::size_t length = INDEX_ENTRIES_OFFSET + INDEX_ENTRY_SIZE * entries.size();
    std::vector<std::uint8_t> record(length, 0);
    const RecordFrame frame{frameWidth, frameHeight, durationMs};
    WriteRecordHeader(record.data(), HeaderFor(StreamRecordType::Index, length, frame, 0, 0));
    WriteLe32(record.data(), 28, durationMs);
    WriteLe32(record.data(), 32, static_cast<std::uint32_t>(entries.size()));
    std::size_t offset = INDEX_ENTRIES_OFFSET;
    for (const IndexEntry& entry : entries) {
        WriteLe32(record.data(), offset, entry.timeMs);
        WriteLe32(record.data(), offset + 4, entry.offset);
        offset += INDEX_ENTRY_SIZE;
    }
    return record;
}

std::vector<std::uint8_t> MakeCustomEventRecord(const RecordFrame& frame, std::uint32_t eventType,
                                                std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint16_t>::max())
        return {};
    const std::size_t length = CUSTOM_EVENT_OVERHEAD + text.size();
    std::vector<std::uint8_t> record(length, 0);
    WriteRecordHeader(record.data(),
                      HeaderFor(StreamRecordType::CustomEvent, length, frame, RECORD_EXTRA_MARK, TAIL_MARK_EVENT));
    WriteLe32(record.data(), 28, eventType);
    WriteLe16(record.data(), 32, static_cast<std::uint16_t>(text.size()));
    if (!text.empty())
        std::memcpy(record.data() + CUSTOM_EVENT_TEXT_OFFSET, text.data(), text.size());
    return record;
}

std::vector<std::uint8_t> MakeConnectReplyRecord(bool controlOffered, bool passwordAccepted)
{
    std::vector<std::uint8_t> record(CONNECT_REPLY_SIZE, 0);
    StreamRecordHeader header;
    header.type = static_cast<std::uint16_t>(StreamRecordType::ConnectReply);
    header.length = CONNECT_REPLY_SIZE;
    WriteRecordHeader(record.data(), header);
    WriteLe32(record.data(), 28, controlOffered ? 1 : 0);
    WriteLe32(record.data(), 32, passwordAccepted ? 1 : 0);
    return record;
}

std::vector<std::uint8_t> MakePackRecord(std::uint32_t packSize, std::span<const std::span<const std::uint8_t>> records)
{
    if (packSize < RECORD_HEADER_SIZE)
        return {};
    std::size_t used = RECORD_HEADER_SIZE;
    for (const auto& inner : records) {
        if (inner.size() > packSize - used)
            return {};
        used += inner.size();
    }
    std::vector<std::uint8_t> pack(packSize, 0);
    StreamRecordHeader header;
    header.type = static_cast<std::uint16_t>(StreamRecordType::Pack);
    header.length = packSize;
    WriteRecordHeader(pack.data(), header);
    std::size_t offset = RECORD_HEADER_SIZE;
    for (const auto& inner : records) {
        std::copy(inner.begin(), inner.end(), pack.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += inner.size();
    }
    return pack;
}
