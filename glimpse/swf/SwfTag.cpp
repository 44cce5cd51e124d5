#include "glimpse/swf/SwfTag.h"

#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfCharacterId.h"
#include "glimpse/swf/SwfTrace.h"

void WriteTagHeader(SwfBuffer& out, uint16_t code, uint32_t length, const SwfBuffer* body)
{
    if (code > 0x3FF)
        SwfTrace("WriteTagHeader: code %u does not fit in 10 bits\n", code);
    out.Align();
    out.WriteU8(static_cast<uint8_t>(((code & 3) << 6) | 0x3F));
    out.WriteU8(static_cast<uint8_t>((code >> 2) & 0xFF));
    out.WriteU32(length);
    if (body)
        out.AppendBuffer(*body);
}

void WriteTag(SwfBuffer& out, uint16_t code, const SwfBuffer& body)
{
    WriteTagHeader(out, code, static_cast<uint32_t>(body.Size()), &body);
}

SwfCharacterTag::SwfCharacterTag() : m_id(NextCharacterId()) {}
