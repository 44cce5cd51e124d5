#pragma once

// A small SWF reader for the tests, written from the published file format
// and sharing no code with the writer: header, tag walk (short and long tag
// headers), and the bodies of the tags the writer produces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swftest {

// Packs bit fields most significant bit first, for building expected bytes.
class BitPacker
{
public:
    BitPacker& Bits(int64_t value, int count);
    BitPacker& U8(uint8_t value);
    BitPacker& U16(uint16_t value);
    BitPacker& U32(uint32_t value);
    BitPacker& Text(const std::string& text);
    BitPacker& Align();
    std::vector<uint8_t> Bytes();

private:
    std::vector<bool> m_bits;
};

class BitReader
{
public:
    BitReader(const uint8_t* data, size_t size);
    explicit BitReader(const std::vector<uint8_t>& bytes) : BitReader(bytes.data(), bytes.size()) {}

    uint32_t UB(int count);
    int32_t SB(int count);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    std::vector<uint8_t> Bytes(size_t count);
    std::string CString();
    void Align();
    size_t BytePosition() const { return m_bitPosition / 8; }
    size_t Remaining() const { return m_size - (m_bitPosition + 7) / 8; }
    // Set once a read went past the end; reads then return 0.
    bool Overrun() const { return m_overrun; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_bitPosition = 0;
    bool m_overrun = false;
};

struct Rect
{
    int bits = 0;
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
Rect ReadRect(BitReader& in);

struct Matrix
{
    bool hasScale = false;
    int32_t scaleX = 0x10000, scaleY = 0x10000;
    bool hasRotate = false;
    int32_t rotate0 = 0, rotate1 = 0;
    int32_t translateX = 0, translateY = 0;
};
Matrix ReadMatrix(BitReader& in);

struct Header
{
    std::string signature;
    uint8_t version = 0;
    uint32_t fileLength = 0;
    Rect frame;
    uint16_t rate88 = 0;
    uint16_t frameCount = 0;
    size_t size = 0; // bytes before the first tag
};

struct Tag
{
    uint16_t code = 0;
    bool longHeader = false;
    size_t offset = 0;
    std::vector<uint8_t> body;
};

struct Movie
{
    Header header;
    std::vector<Tag> tags;
};

// Parses a whole file; an error text names what is wrong.
std::optional<Movie> ParseMovie(const std::vector<uint8_t>& bytes, std::string& error);

struct PlaceObject2
{
    uint8_t flags = 0;
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
};
std::optional<PlaceObject2> ParsePlaceObject2(const std::vector<uint8_t>& body);

struct Action
{
    uint8_t code = 0;
    std::vector<uint8_t> data;
};
// The actions up to and including ActionEnd; nullopt when the body does not
// end right after ActionEnd.
std::optional<std::vector<Action>> ParseActions(const std::vector<uint8_t>& body);
// The function name a "_root.<name>()" script calls, when the actions are
// exactly that script.
std::optional<std::string> RootCallOf(const std::vector<Action>& actions);

struct Color
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

struct FillStyle
{
    uint8_t type = 0;
    Color color;
    std::optional<Matrix> matrix;
    uint16_t bitmapId = 0;
    std::vector<std::pair<uint8_t, Color>> gradient;
};

struct LineStyle
{
    uint16_t width = 0;
    Color color;
};

struct ShapeRecord
{
    enum class Kind
    {
        StyleChange,
        Straight,
        Curved,
        End
    } kind = Kind::End;
    std::optional<std::pair<int32_t, int32_t>> moveTo;
    std::optional<uint32_t> fill0, fill1, line;
    int edgeBits = 0;
    int32_t dx = 0, dy = 0;
};

struct Shape
{
    uint16_t id = 0;
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    int fillBits = 0;
    int lineBits = 0;
    std::vector<ShapeRecord> records;
};
// DefineShape (version 1), DefineShape2 (2) or DefineShape3 (3). Fails when
// the body holds anything after the end record's padding.
std::optional<Shape> ParseDefineShape(const std::vector<uint8_t>& body, int version);

struct Lossless
{
    uint16_t id = 0;
    uint8_t format = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::optional<uint8_t> colorCountMinusOne;
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> inflated;
};
std::optional<Lossless> ParseLossless(const std::vector<uint8_t>& body);

// Structural checks of a whole movie that every written movie must pass: the
// header's length and frame count agree with the tags, End comes last and
// only there, every shape, placement and script parses, placements refer to
// defined characters and removals to live depths. Returns the problems found.
std::vector<std::string> CheckMovie(const Movie& movie);

std::vector<uint8_t> ReadBytes(const std::string& path);

} // namespace swftest
