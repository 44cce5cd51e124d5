#include "glimpse/swf/SwfDefineShapeTag.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfTrace.h"

namespace {

uint16_t CodeOf(SwfDefineShapeTag::Version version)
{
    switch (version) {
    case SwfDefineShapeTag::Version::Shape1:
        return SWF_TAG_DEFINE_SHAPE;
    case SwfDefineShapeTag::Version::Shape2:
        return SWF_TAG_DEFINE_SHAPE2;
    case SwfDefineShapeTag::Version::Shape3:
        return SWF_TAG_DEFINE_SHAPE3;
    }
    return SWF_TAG_DEFINE_SHAPE3;
}

} // namespace

SwfDefineShapeTag::SwfDefineShapeTag(Version version, const SwfRect& bounds) : m_version(version), m_bounds(bounds) {}

SwfRgb::Alpha SwfDefineShapeTag::ColorAlpha() const
{
    return m_version == Version::Shape3 ? SwfRgb::Alpha::With : SwfRgb::Alpha::Without;
}

size_t SwfDefineShapeTag::AddFillStyle(std::unique_ptr<SwfFillStyle> style)
{
    if (m_stylesEnded)
        SwfTrace("DefineShape: fill style added after EndStyles\n");
    style->SetColorAlpha(ColorAlpha());
    m_fills.push_back(std::move(style));
    return m_fills.size();
}

size_t SwfDefineShapeTag::AddSolidFill(SwfRgb color)
{
    return AddFillStyle(std::make_unique<SwfSolidFill>(color));
}

size_t SwfDefineShapeTag::AddLineStyle(uint16_t widthTwips, SwfRgb color)
{
    if (m_stylesEnded)
        SwfTrace("DefineShape: line style added after EndStyles\n");
    m_lines.emplace_back(widthTwips, color);
    m_lines.back().SetColorAlpha(ColorAlpha());
    return m_lines.size();
}

void SwfDefineShapeTag::EndStyles()
{
    m_fillBits = UnsignedBits(static_cast<uint32_t>(m_fills.size()));
    m_lineBits = UnsignedBits(static_cast<uint32_t>(m_lines.size()));
    m_recordFillBits = m_fillBits;
    m_recordLineBits = m_lineBits;
    m_stylesEnded = true;
}

void SwfDefineShapeTag::AddRecord(std::unique_ptr<SwfShapeRecord> record)
{
    record->SetBitWidths(m_recordFillBits, m_recordLineBits);
    if (auto widths = record->NewBitWidths()) {
        m_recordFillBits = widths->first;
        m_recordLineBits = widths->second;
    }
    m_records.push_back(std::move(record));
}

void SwfDefineShapeTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    m_bounds.Write(body);
    WriteFillStyles(body, m_fills);
    WriteLineStyles(body, m_lines);
    body.WriteBits(static_cast<uint32_t>(m_fillBits), 4);
    body.WriteBits(static_cast<uint32_t>(m_lineBits), 4);
    for (const auto& record : m_records)
        record->Write(body);
    body.Align();
    WriteTag(out, CodeOf(m_version), body);
}
