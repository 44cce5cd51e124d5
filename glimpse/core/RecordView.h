#pragma once

#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct BitmapRecordFields
{
    std::uint16_t bitsPerPixel = 0;
    std::uint16_t encoding = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t right = 0;
    std::uint16_t bottom = 0;
    std::span<const std::uint8_t> data;
};

struct CursorRecordFields
{
    CursorShape shape;
    std::span<const std::uint8_t> compressedImage;
};

struct IndexRecordFields
{
    std::uint32_t durationMs = 0;
    std::uint32_t count = 0;
    std::span<const std::uint8_t> entryBytes; // count entries of 8 bytes

    IndexEntry Entry(std::uint32_t index) const;
};

struct CustomEventRecordFields
{
    std::uint32_t eventType = 0;
    std::string_view text; // ANSI (GB18030) bytes without the terminating zero
};

struct ConnectReplyFields
{
    bool controlOffered = false;
    bool passwordAccepted = false;
};

// A checked look at one stream record at the start of a byte range that came
// from outside (a peer, a file, a pack). The view is valid when the header is
// complete, the marker is 1, the length is at least 28 and fits in the
// available bytes, and the record type's own fields fit into that length.
// Typed accessors return nothing for an invalid view or another type. The
// view does not own the bytes.
class CRecordView
{
public:
    explicit CRecordView(std::span<const std::uint8_t> available);

    bool IsValid() const { return m_valid; }
    // Exactly the record's bytes (Length() of them); empty when invalid.
    std::span<const std::uint8_t> Bytes() const { return m_record; }
    const StreamRecordHeader& Header() const { return m_header; }
    std::uint16_t Type() const { return m_header.type; }
    std::uint32_t Length() const { return m_header.length; }

    std::optional<BitmapRecordFields> Bitmap() const;
    std::optional<CursorRecordFields> Cursor() const;
    std::optional<IndexRecordFields> Index() const;
    std::optional<CustomEventRecordFields> CustomEvent() const;
    std::optional<ConnectReplyFields> ConnectReply() const;

private:
    bool HasType(StreamRecordType type) const;
    bool BodyFits() const;

    StreamRecordHeader m_header;
    std::span<const std::uint8_t> m_record;
    bool m_valid = false;
};
