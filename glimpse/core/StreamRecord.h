#pragma once

#include "glimpse/core/ScreenRect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The stream records of the capture control: self-describing byte blocks with
// one 28-byte little-endian header. The same bytes travel through the pipeline,
// over TCP and UDP and into recording files, so every builder here writes the
// exact layout byte by byte.

enum class StreamRecordType : std::uint16_t
{
    Bitmap = 1,
    Cursor = 2,
    KeyFrame = 4,
    Index = 5,
    CustomEvent = 6,
    Pack = 7,
    ConnectReply = 11,
    FrameEnd = 12,
    NoChange = 13,
};

enum class BitmapEncoding : std::uint16_t
{
    Zlib = 0,
    ZlibStream = 4,
    Hextile = 8,
    Raw = 16,
};

constexpr std::uint16_t RECORD_MARKER = 1;
constexpr std::size_t RECORD_HEADER_SIZE = 28;
constexpr std::size_t BITMAP_DATA_OFFSET = 40;
constexpr std::size_t BITMAP_RECORD_OVERHEAD = 44; // header, bitmap fields, 4 reserved bytes
constexpr std::size_t CURSOR_IMAGE_OFFSET = 42;
constexpr std::size_t CURSOR_RECORD_OVERHEAD = 44; // header, cursor fields, 2 reserved bytes
constexpr std::size_t INDEX_ENTRIES_OFFSET = 44;
constexpr std::size_t INDEX_ENTRY_SIZE = 8;
constexpr std::size_t CUSTOM_EVENT_TEXT_OFFSET = 34;
constexpr std::size_t CUSTOM_EVENT_OVERHEAD = 36; // header, fields, terminating zero, 1 reserved byte
constexpr std::size_t CONNECT_REPLY_SIZE = 36;

// Header field values the capture writes; no reader relies on extra or tail mark.
constexpr std::uint32_t RECORD_EXTRA_MARK = 0x00006FFF;
constexpr std::uint32_t TAIL_MARK_BITMAP = 0xFFFFFFFF;
constexpr std::uint32_t TAIL_MARK_EVENT = 0xFFFFFFFE;

// Bitmap header flag: the size transformer passes such a record on unscaled.
constexpr std::uint32_t BITMAP_FLAG_UNSCALED = 0x2;

// Cursor record flags.
constexpr std::uint16_t CURSOR_FLAG_COLOUR = 0x08;
constexpr std::uint16_t CURSOR_FLAG_HIDDEN = 0x10;

struct StreamRecordHeader
{
    std::uint16_t marker = RECORD_MARKER;
    std::uint16_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t length = 0;
    std::uint16_t frameWidth = 0;
    std::uint16_t frameHeight = 0;
    std::uint32_t extra = 0;
    std::uint32_t timeMs = 0;
    std::uint32_t tailMark = 0;

    bool operator==(const StreamRecordHeader&) const = default;
};

// Frame size and stream time shared by the records of one capture.
struct RecordFrame
{
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t timeMs = 0;
};

struct IndexEntry
{
    std::uint32_t timeMs = 0;
    std::uint32_t offset = 0;

    bool operator==(const IndexEntry&) const = default;
};

struct CursorShape
{
    std::uint32_t cursorId = 0;
    std::uint16_t flags = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

void WriteRecordHeader(std::uint8_t* record, const StreamRecordHeader& header);
StreamRecordHeader ReadRecordHeader(const std::uint8_t* record);

// Writes everything of a bitmap record around data already placed at
// BITMAP_DATA_OFFSET: header, bitmap fields and the reserved tail. The buffer
// holds BITMAP_RECORD_OVERHEAD + dataLength bytes. This lets an encoder write
// straight into the record.
void WriteBitmapRecordFrame(std::uint8_t* record, const RecordFrame& frame, std::uint16_t bitsPerPixel,
                            BitmapEncoding encoding, const ScreenRect& rect, std::size_t dataLength);

// Builders of whole records. Each returns the record's bytes; an empty vector
// means the fields cannot be represented (a text longer than 65535 bytes,
// records that do not fit into a pack, a record longer than 4 GiB).
std::vector<std::uint8_t> MakeBitmapRecord(const RecordFrame& frame, std::uint16_t bitsPerPixel,
                                           BitmapEncoding encoding, const ScreenRect& rect,
                                           std::span<const std::uint8_t> data);
std::vector<std::uint8_t> MakeCursorRecord(const RecordFrame& frame, const CursorShape& shape,
                                           std::span<const std::uint8_t> compressedImage);
std::vector<std::uint8_t> MakeKeyFrameRecord(const RecordFrame& frame);
std::vector<std::uint8_t> MakeFrameEndRecord(const RecordFrame& frame);
std::vector<std::uint8_t> MakeNoChangeRecord(const RecordFrame& frame);
// The header's time and the duration field both carry durationMs.
std::vector<std::uint8_t> MakeIndexRecord(std::uint16_t frameWidth, std::uint16_t frameHeight, std::uint32_t durationMs,
                                          std::span<const IndexEntry> entries);
// text is in the system's ANSI code page (GB18030) and is stored zero-terminated.
std::vector<std::uint8_t> MakeCustomEventRecord(const RecordFrame& frame, std::uint32_t eventType,
                                                std::string_view text);
std::vector<std::uint8_t> MakeConnectReplyRecord(bool controlOffered, bool passwordAccepted);
// A pack of packSize bytes holding the records back to back from byte 28, the
// rest zero.
std::vector<std::uint8_t> MakePackRecord(std::uint32_t packSize,
                                         std::span<const std::span<const std::uint8_t>> records);
