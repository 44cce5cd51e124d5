#include "glimpse/swf/SwfStyles.h"

#include "glimpse/swf/SwfBuffer.h"

namespace {

constexpr size_t EXTENDED_COUNT = 0xFF;

} // namespace

void WriteStyleCount(SwfBuffer& out, size_t count)
{
    if (count < EXTENDED_COUNT) {
        out.WriteU8(static_cast<uint8_t>(count));
        return;
    }
    out.WriteU8(EXTENDED_COUNT);
    out.WriteU16(static_cast<uint16_t>(count));
}

SwfSolidFill::SwfSolidFill(SwfRgb color) : m_color(color) {}

void SwfSolidFill::Write(SwfBuffer& out) const
{
    out.WriteU8(0x00);
    m_color.Write(out);
}

SwfGradientFill::SwfGradientFill(uint8_t type, const SwfMatrix& matrix, std::vector<SwfGradientRecord> records)
    : m_type(type), m_matrix(matrix), m_records(std::move(records))
{
}

void SwfGradientFill::Write(SwfBuffer& out) const
{
    out.WriteU8(m_type);
    m_matrix.Write(out);
    out.WriteU8(static_cast<uint8_t>(m_records.size()));
    for (const SwfGradientRecord& record : m_records) {
        out.WriteU8(record.ratio);
        record.color.Write(out);
    }
}

void SwfGradientFill::SetColorAlpha(SwfRgb::Alpha alpha)
{
    for (SwfGradientRecord& record : m_records)
        record.color.SetAlpha(alpha);
}

SwfBitmapFill::SwfBitmapFill(uint8_t type, uint16_t bitmapId, const SwfMatrix& matrix)
    : m_type(type), m_bitmapId(bitmapId), m_matrix(matrix)
{
}

void SwfBitmapFill::Write(SwfBuffer& out) const
{
    out.WriteU8(m_type);
    out.WriteU16(m_bitmapId);
    m_matrix.Write(out);
}

SwfLineStyle::SwfLineStyle(uint16_t widthTwips, SwfRgb color) : m_widthTwips(widthTwips), m_color(color) {}

void SwfLineStyle::Write(SwfBuffer& out) const
{
    out.WriteU16(m_widthTwips);
    m_color.Write(out);
}

void WriteFillStyles(SwfBuffer& out, const SwfFillStyleList& styles)
{
    out.Align();
    WriteStyleCount(out, styles.size());
    for (const auto& style : styles)
        style->Write(out);
}

void WriteLineStyles(SwfBuffer& out, const SwfLineStyleList& styles)
{
    out.Align();
    WriteStyleCount(out, styles.size());
    for (const SwfLineStyle& style : styles)
        style.Write(out);
}
