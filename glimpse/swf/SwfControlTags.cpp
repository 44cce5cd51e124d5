#include "glimpse/swf/SwfControlTags.h"

#include "glimpse/swf/SwfBuffer.h"

#include <utility>

void SwfEndTag::Write(SwfBuffer& out) const
{
    WriteTagHeader(out, SWF_TAG_END, 0, nullptr);
}

void SwfShowFrameTag::Write(SwfBuffer& out) const
{
    WriteTagHeader(out, SWF_TAG_SHOW_FRAME, 0, nullptr);
}

SwfPlaceObjectTag::SwfPlaceObjectTag(uint16_t characterId, uint16_t depth, const SwfMatrix& matrix,
                                     std::optional<SwfCxform> colorTransform)
    : m_characterId(characterId), m_depth(depth), m_matrix(matrix), m_colorTransform(std::move(colorTransform))
{
}

void SwfPlaceObjectTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(m_characterId);
    body.WriteU16(m_depth);
    m_matrix.Write(body);
    if (m_colorTransform)
        m_colorTransform->Write(body);
    WriteTag(out, SWF_TAG_PLACE_OBJECT, body);
}

SwfRemoveObjectTag::SwfRemoveObjectTag(uint16_t characterId, uint16_t depth)
    : m_characterId(characterId), m_depth(depth)
{
}

void SwfRemoveObjectTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(m_characterId);
    body.WriteU16(m_depth);
    WriteTag(out, SWF_TAG_REMOVE_OBJECT, body);
}

SwfSetBackgroundColorTag::SwfSetBackgroundColorTag(SwfRgb color) : m_color(color)
{
    m_color.SetAlpha(SwfRgb::Alpha::Without);
}

void SwfSetBackgroundColorTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    m_color.Write(body);
    WriteTag(out, SWF_TAG_SET_BACKGROUND_COLOR, body);
}

void SwfProtectTag::Write(SwfBuffer& out) const
{
    WriteTagHeader(out, SWF_TAG_PROTECT, 0, nullptr);
}

SwfPlaceObject2Tag::SwfPlaceObject2Tag(uint16_t depth) : m_depth(depth) {}

void SwfPlaceObject2Tag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteBits(0, 1); // no clip actions
    body.WriteBits(m_clipDepth ? 1 : 0, 1);
    body.WriteBits(m_name ? 1 : 0, 1);
    body.WriteBits(m_ratio ? 1 : 0, 1);
    body.WriteBits(m_colorTransform ? 1 : 0, 1);
    body.WriteBits(m_matrix ? 1 : 0, 1);
    body.WriteBits(m_characterId ? 1 : 0, 1);
    body.WriteBits(m_move ? 1 : 0, 1);
    body.WriteU16(m_depth);
    if (m_characterId)
        body.WriteU16(*m_characterId);
    if (m_matrix)
        m_matrix->Write(body);
    if (m_colorTransform)
        m_colorTransform->Write(body);
    if (m_ratio)
        body.WriteU16(*m_ratio);
    if (m_name)
        body.WriteString(*m_name, SwfBuffer::Termination::Nul);
    if (m_clipDepth)
        body.WriteU16(*m_clipDepth);
    WriteTag(out, SWF_TAG_PLACE_OBJECT2, body);
}

SwfRemoveObject2Tag::SwfRemoveObject2Tag(uint16_t depth) : m_depth(depth) {}

void SwfRemoveObject2Tag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(m_depth);
    WriteTag(out, SWF_TAG_REMOVE_OBJECT2, body);
}

SwfFrameLabelTag::SwfFrameLabelTag(std::string label) : m_label(std::move(label)) {}

void SwfFrameLabelTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteString(m_label, SwfBuffer::Termination::Nul);
    WriteTag(out, SWF_TAG_FRAME_LABEL, body);
}

SwfRawTag::SwfRawTag(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

void SwfRawTag::Write(SwfBuffer& out) const
{
    out.Align();
    out.AppendRef(m_bytes.data(), m_bytes.size());
}
