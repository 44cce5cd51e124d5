#include "glimpse/core/RecordView.h"

#include "glimpse/core/LittleEndian.h"

IndexEntry IndexRecordFields::Entry(std::uint32_t index) const
{
    if (index >= count)
        return {};
    const std::size_t offset = static_cast<std::size_t>(index) * INDEX_ENTRY_SIZE;
    return IndexEntry{ReadLe32(entryBytes.data(), offset), ReadLe32(entryBytes.data(), offset + 4)};
}

CRecordView::CRecordView(std::span<const std::uint8_t> available)
{
    if (available.size() < RECORD_HEADER_SIZE)
        return;
    m_header = ReadRecordHeader(available.data());
    if (m_header.marker != RECORD_MARKER || m_header.length < RECORD_HEADER_SIZE || m_header.length > available.size())
        return;
    m_record = available.first(m_header.length);
    m_valid = BodyFits();
    if (!m_valid)
        m_record = {};
}

bool CRecordView::BodyFits() const
{
    const std::size_t length = m_header.length;
    switch (static_cast<StreamRecordType>(m_header.type)) {
    case StreamRecordType::Bitmap:
        return length >= BITMAP_RECORD_OVERHEAD;
    case StreamRecordType::Cursor:
        return length >= CURSOR_RECORD_OVERHEAD;
    case StreamRecordType::Index: {
        if (length < INDEX_ENTRIES_OFFSET)
            return false;
        const std::uint64_t count = ReadLe32(m_record.data(), 32);
        return INDEX_ENTRIES_OFFSET + INDEX_ENTRY_SIZE * count <= length;
    }
    case StreamRecordType::CustomEvent: {
        if (length < CUSTOM_EVENT_OVERHEAD)
            return false;
        const std::size_t textLength = ReadLe16(m_record.data(), 32);
        return CUSTOM_EVENT_OVERHEAD + textLength <= length;
    }
    case StreamRecordType::ConnectReply:
        return length == CONNECT_REPLY_SIZE;
    default:
        // Key-frame, frame-end, no-change, pack and types this build does not
        // know are framed by their length alone.
        return true;
    }
}

bool CRecordView::HasType(StreamRecordType type) const
{
    return m_valid && m_header.type == static_cast<std::uint16_t>(type);
}

std::optional<BitmapRecordFields> CRecordView::Bitmap() const
{
    if (!HasType(StreamRecordType::Bitmap))
        return std::nullopt;
    const std::uint8_t* bytes = m_record.data();
    BitmapRecordFields fields;
    fields.bitsPerPixel = ReadLe16(bytes, 28);
    fields.encoding = ReadLe16(bytes, 30);
    fields.left = ReadLe16(bytes, 32);
    fields.top = ReadLe16(bytes, 34);
    fields.right = ReadLe16(bytes, 36);
    fields.bottom = ReadLe16(bytes, 38);
    fields.data = m_record.subspan(BITMAP_DATA_OFFSET, m_record.size() - BITMAP_RECORD_OVERHEAD);
    return fields;
}

std::optional<CursorRecordFields> CRecordView::Cursor() const
{
    if (!HasType(StreamRecordType::Cursor))
        return std::nullopt;
    const std::uint8_t* bytes = m_record.data();
    CursorRecordFields fields;
    fields.shape.cursorId = ReadLe32(bytes, 28);
    fields.shape.flags = ReadLe16(bytes, 32);
    fields.shape.width = ReadLe16(bytes, 34);
    fields.shape.height = ReadLe16(bytes, 36);
    fields.shape.x = static_cast<std::int16_t>(ReadLe16(bytes, 38));
    fields.shape.y = static_cast<std::int16_t>(ReadLe16(bytes, 40));
    fields.compressedImage = m_record.subspan(CURSOR_IMAGE_OFFSET, m_record.size() - CURSOR_RECORD_OVERHEAD);
    return fields;
}

std::optional<IndexRecordFields> CRecordView::Index() const
{
    if (!HasType(StreamRecordType::Index))
        return std::nullopt;
    IndexRecordFields fields;
    fields.durationMs = ReadLe32(m_record.data(), 28);
    fields.count = ReadLe32(m_record.data(), 32);
    fields.entryBytes = m_record.subspan(INDEX_ENTRIES_OFFSET, INDEX_ENTRY_SIZE * fields.count);
    return fields;
}

std::optional<CustomEventRecordFields> CRecordView::CustomEvent() const
{
    if (!HasType(StreamRecordType::CustomEvent))
        return std::nullopt;
    CustomEventRecordFields fields;
    fields.eventType = ReadLe32(m_record.data(), 28);
    const std::size_t textLength = ReadLe16(m_record.data(), 32);
    fields.text =
        std::string_view(reinterpret_cast<const char*>(m_record.data()) + CUSTOM_EVENT_TEXT_OFFSET, textLength);
    return fields;
}

std::optional<ConnectReplyFields> CRecordView::ConnectReply() const
{
    if (!HasType(StreamRecordType::ConnectReply))
        return std::nullopt;
    return ConnectReplyFields{ReadLe32(m_record.data(), 28) != 0, ReadLe32(m_record.data(), 32) != 0};
}
