#pragma once

#include <cstdint>

class SwfBuffer;

// Tag codes of the SWF file format that this writer produces.
enum SwfTagCode : uint16_t
{
    SWF_TAG_END = 0,
    SWF_TAG_SHOW_FRAME = 1,
    SWF_TAG_DEFINE_SHAPE = 2,
    SWF_TAG_PLACE_OBJECT = 4,
    SWF_TAG_REMOVE_OBJECT = 5,
    SWF_TAG_DEFINE_BITS = 6,
    SWF_TAG_JPEG_TABLES = 8,
    SWF_TAG_SET_BACKGROUND_COLOR = 9,
    SWF_TAG_DO_ACTION = 12,
    SWF_TAG_DEFINE_SOUND = 14,
    SWF_TAG_START_SOUND = 15,
    SWF_TAG_SOUND_STREAM_HEAD = 18,
    SWF_TAG_SOUND_STREAM_BLOCK = 19,
    SWF_TAG_DEFINE_BITS_LOSSLESS = 20,
    SWF_TAG_DEFINE_BITS_JPEG2 = 21,
    SWF_TAG_DEFINE_SHAPE2 = 22,
    SWF_TAG_PROTECT = 24,
    SWF_TAG_PLACE_OBJECT2 = 26,
    SWF_TAG_REMOVE_OBJECT2 = 28,
    SWF_TAG_DEFINE_SHAPE3 = 32,
    SWF_TAG_DEFINE_BITS_JPEG3 = 35,
    SWF_TAG_DEFINE_BITS_LOSSLESS2 = 36,
    SWF_TAG_FRAME_LABEL = 43,
    SWF_TAG_SOUND_STREAM_HEAD2 = 45,
    SWF_TAG_DEFINE_MORPH_SHAPE = 46,
};

// Writes the long form of a tag header for every tag, ShowFrame and End
// included: ((code & 3) << 6) | 0x3F, (code >> 2) & 0xFF, then the 32-bit
// length; then the body, when there is one.
void WriteTagHeader(SwfBuffer& out, uint16_t code, uint32_t length, const SwfBuffer* body);

// Builds a complete tag (header and body) from a body buffer.
void WriteTag(SwfBuffer& out, uint16_t code, const SwfBuffer& body);

// One tag of a movie. A tag is made by its caller, handed to a frame and
// written and deleted with the movie.
class SwfTag
{
public:
    virtual ~SwfTag() = default;
    // Appends the complete tag, header included, to out.
    virtual void Write(SwfBuffer& out) const = 0;
    virtual bool IsShowFrame() const { return false; }
};

// A tag that defines a character: it takes the next character id when made.
class SwfCharacterTag : public SwfTag
{
public:
    SwfCharacterTag();
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
};
