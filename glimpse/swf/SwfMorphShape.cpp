#include "glimpse/swf/SwfMorphShape.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfStyles.h"

namespace {

SwfRgb WithAlpha(SwfRgb color)
{
    color.SetAlpha(SwfRgb::Alpha::With);
    return color;
}

void WriteEdges(SwfBuffer& out, int fillBits, int lineBits, const std::vector<std::unique_ptr<SwfShapeRecord>>& records)
{
    out.Align();
    out.WriteBits(static_cast<uint32_t>(fillBits), 4);
    out.WriteBits(static_cast<uint32_t>(lineBits), 4);
    for (const auto& record : records)
        record->Write(out);
    out.Align();
}

} // namespace

SwfMorphSolidFill::SwfMorphSolidFill(SwfRgb startColor, SwfRgb endColor)
    : m_startColor(WithAlpha(startColor)), m_endColor(WithAlpha(endColor))
{
}

void SwfMorphSolidFill::Write(SwfBuffer& out) const
{
    out.WriteU8(0x00);
    m_startColor.Write(out);
    m_endColor.Write(out);
}

SwfMorphGradientFill::SwfMorphGradientFill(uint8_t type, const SwfMatrix& startMatrix, const SwfMatrix& endMatrix,
                                           std::vector<SwfMorphGradientRecord> records)
    : m_type(type), m_startMatrix(startMatrix), m_endMatrix(endMatrix), m_records(std::move(records))
{
    for (SwfMorphGradientRecord& record : m_records) {
        record.startColor = WithAlpha(record.startColor);
        record.endColor = WithAlpha(record.endColor);
    }
}

void SwfMorphGradientFill::Write(SwfBuffer& out) const
{
    out.WriteU8(m_type);
    m_startMatrix.Write(out);
    m_endMatrix.Write(out);
    out.WriteU8(static_cast<uint8_t>(m_records.size()));
    for (const SwfMorphGradientRecord& record : m_records) {
        out.WriteU8(record.startRatio);
        record.startColor.Write(out);
        out.WriteU8(record.endRatio);
        record.endColor.Write(out);
    }
}

SwfMorphBitmapFill::SwfMorphBitmapFill(uint8_t type, uint16_t bitmapId, const SwfMatrix& startMatrix,
                                       const SwfMatrix& endMatrix)
    : m_type(type), m_bitmapId(bitmapId), m_startMatrix(startMatrix), m_endMatrix(endMatrix)
{
}

void SwfMorphBitmapFill::Write(SwfBuffer& out) const
{
    out.WriteU8(m_type);
    out.WriteU16(m_bitmapId);
    m_startMatrix.Write(out);
    m_endMatrix.Write(out);
}

SwfMorphLineStyle::SwfMorphLineStyle(uint16_t startWidth, SwfRgb startColor, uint16_t endWidth, SwfRgb endColor)
    : m_startWidth(startWidth), m_startColor(WithAlpha(startColor)), m_endWidth(endWidth),
      m_endColor(WithAlpha(endColor))
{
}

void SwfMorphLineStyle::Write(SwfBuffer& out) const
{
    out.WriteU16(m_startWidth);
    out.WriteU16(m_endWidth);
    m_startColor.Write(out);
    m_endColor.Write(out);
}

SwfDefineMorphShapeTag::SwfDefineMorphShapeTag(const SwfRect& startBounds, const SwfRect& endBounds)
    : m_startBounds(startBounds), m_endBounds(endBounds)
{
}

size_t SwfDefineMorphShapeTag::AddMorphFillStyle(std::unique_ptr<SwfMorphFillStyle> style)
{
    m_fills.push_back(std::move(style));
    return m_fills.size();
}

size_t SwfDefineMorphShapeTag::AddMorphLineStyle(uint16_t startWidth, SwfRgb startColor, uint16_t endWidth,
                                                 SwfRgb endColor)
{
    m_lines.emplace_back(startWidth, startColor, endWidth, endColor);
    return m_lines.size();
}

void SwfDefineMorphShapeTag::EndStyles()
{
    m_fillBits = UnsignedBits(static_cast<uint32_t>(m_fills.size()));
    m_lineBits = UnsignedBits(static_cast<uint32_t>(m_lines.size()));
}

void SwfDefineMorphShapeTag::AddStartRecord(std::unique_ptr<SwfShapeRecord> record)
{
    record->SetBitWidths(m_fillBits, m_lineBits);
    m_startRecords.push_back(std::move(record));
}

void SwfDefineMorphShapeTag::AddEndRecord(std::unique_ptr<SwfShapeRecord> record)
{
    record->SetBitWidths(0, 0);
    m_endRecords.push_back(std::move(record));
}

void SwfDefineMorphShapeTag::Write(SwfBuffer& out) const
{
    SwfBuffer block;
    WriteStyleCount(block, m_fills.size());
    for (const auto& style : m_fills)
        style->Write(block);
    WriteStyleCount(block, m_lines.size());
    for (const SwfMorphLineStyle& style : m_lines)
        style.Write(block);
    WriteEdges(block, m_fillBits, m_lineBits, m_startRecords);

    SwfBuffer body;
    body.WriteU16(GetId());
    m_startBounds.Write(body);
    m_endBounds.Write(body);
    body.WriteU32(static_cast<uint32_t>(block.Size()));
    body.AppendBuffer(block);
    WriteEdges(body, 0, 0, m_endRecords);
    WriteTag(out, SWF_TAG_DEFINE_MORPH_SHAPE, body);
}
