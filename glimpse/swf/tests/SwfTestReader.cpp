#include "glimpse/swf/tests/SwfTestReader.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace swftest {

BitPacker& BitPacker::Bits(int64_t value, int count)
{
    for (int bit = count - 1; bit >= 0; --bit)
        m_bits.push_back(((static_cast<uint64_t>(value) >> bit) & 1) != 0);
    return *this;
}

BitPacker& BitPacker::U8(uint8_t value)
{
    return Bits(value, 8);
}

BitPacker& BitPacker::U16(uint16_t value)
{
    return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
}

BitPacker& BitPacker::U32(uint32_t value)
{
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

BitPacker& BitPacker::Text(const std::string& text)
{
    for (char c : text)
        U8(static_cast<uint8_t>(c));
    return *this;
}

BitPacker& BitPacker::Align()
{
    while (m_bits.size() % 8 != 0)
        m_bits.push_back(false);
    return *this;
}

std::vector<uint8_t> BitPacker::Bytes()
{
    Align();
    std::vector<uint8_t> bytes(m_bits.size() / 8, 0);
    for (size_t i = 0; i < m_bits.size(); ++i) {
        if (m_bits[i])
            bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    return bytes;
}

BitReader::BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

uint32_t BitReader::UB(int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (m_bitPosition >= m_size * 8) {
            m_overrun = true;
            return 0;
        }
        uint8_t byte = m_data[m_bitPosition / 8];
        uint32_t bit = (byte >> (7 - m_bitPosition % 8)) & 1;
        value = (value << 1) | bit;
        ++m_bitPosition;
    }
    return value;
}

int32_t BitReader::SB(int count)
{
    if (count == 0)
        return 0;
    uint32_t value = UB(count);
    if (count < 32 && (value & (1u << (count - 1))))
        value |= ~((1u << count) - 1);
    return static_cast<int32_t>(value);
}

uint8_t BitReader::U8()
{
    Align();
    return static_cast<uint8_t>(UB(8));
}

uint16_t BitReader::U16()
{
    uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t BitReader::U32()
{
    uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
}

std::vector<uint8_t> BitReader::Bytes(size_t count)
{
    Align();
    if (count > Remaining()) {
        m_overrun = true;
        return {};
    }
    std::vector<uint8_t> bytes(m_data + BytePosition(), m_data + BytePosition() + count);
    m_bitPosition += count * 8;
    return bytes;
}

std::string BitReader::CString()
{
    std::string text;
    while (true) {
        uint8_t c = U8();
        if (c == 0 || m_overrun)
            return text;
        text.push_back(static_cast<char>(c));
    }
}

void BitReader::Align()
{
    m_bitPosition = (m_bitPosition + 7) / 8 * 8;
}

Rect ReadRect(BitReader& in)
{
    in.Align();
    Rect rect;
    rect.bits = static_cast<int>(in.UB(5));
    rect.xmin = in.SB(rect.bits);
    rect.xmax = in.SB(rect.bits);
    rect.ymin = in.SB(rect.bits);
    rect.ymax = in.SB(rect.bits);
    in.Align();
    return rect;
}

Matrix ReadMatrix(BitReader& in)
{
    in.Align();
    Matrix matrix;
    matrix.hasScale = in.UB(1) != 0;
    if (matrix.hasScale) {
        int bits = static_cast<int>(in.UB(5));
        matrix.scaleX = in.SB(bits);
        matrix.scaleY = in.SB(bits);
    }
    matrix.hasRotate = in.UB(1) != 0;
    if (matrix.hasRotate) {
        int bits = static_cast<int>(in.UB(5));
        matrix.rotate0 = in.SB(bits);
        matrix.rotate1 = in.SB(bits);
    }
    int bits = static_cast<int>(in.UB(5));
    matrix.translateX = in.SB(bits);
    matrix.translateY = in.SB(bits);
    in.Align();
    return matrix;
}

std::optional<Movie> ParseMovie(const std::vector<uint8_t>& bytes, std::string& error)
{
    BitReader in(bytes);
    Movie movie;
    auto signature = in.Bytes(3);
    movie.header.signature.assign(signature.begin(), signature.end());
    movie.header.version = in.U8();
    movie.header.fileLength = in.U32();
    movie.header.frame = ReadRect(in);
    movie.header.rate88 = in.U16();
    movie.header.frameCount = in.U16();
    movie.header.size = in.BytePosition();
    if (in.Overrun()) {
        error = "header cut short";
        return std::nullopt;
    }
    while (in.Remaining() > 0) {
        Tag tag;
        tag.offset = in.BytePosition();
        uint16_t codeAndLength = in.U16();
        tag.code = codeAndLength >> 6;
        uint32_t length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            tag.longHeader = true;
            length = in.U32();
        }
        if (in.Overrun() || length > in.Remaining()) {
            error = "tag at offset " + std::to_string(tag.offset) + " runs past the end";
            return std::nullopt;
        }
        tag.body = in.Bytes(length);
        movie.tags.push_back(std::move(tag));
    }
    return movie;
}

std::optional<PlaceObject2> ParsePlaceObject2(const std::vector<uint8_t>& body)
{
    BitReader in(body);
    PlaceObject2 place;
    place.flags = in.U8();
    place.depth = in.U16();
    if (place.flags & 0x80 || place.flags & 0x08)
        return std::nullopt; // clip actions and colour transforms are not read here
    if (place.flags & 0x02)
        place.characterId = in.U16();
    if (place.flags & 0x04)
        place.matrix = ReadMatrix(in);
    if (place.flags & 0x10)
        place.ratio = in.U16();
    if (place.flags & 0x20)
        place.name = in.CString();
    if (place.flags & 0x40)
        place.clipDepth = in.U16();
    if (in.Overrun() || in.Remaining() != 0)
        return std::nullopt;
    return place;
}

std::optional<std::vector<Action>> ParseActions(const std::vector<uint8_t>& body)
{
    BitReader in(body);
    std::vector<Action> actions;
    while (true) {
        Action action;
        action.code = in.U8();
        if (in.Overrun())
            return std::nullopt;
        if (action.code >= 0x80)
            action.data = in.Bytes(in.U16());
        if (in.Overrun())
            return std::nullopt;
        actions.push_back(action);
        if (action.code == 0)
            break;
    }
    if (in.Remaining() != 0)
        return std::nullopt;
    return actions;
}

std::optional<std::string> RootCallOf(const std::vector<Action>& actions)
{
    std::vector<uint8_t> rootPush{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, '_', 'r', 'o', 'o', 't', 0};
    if (actions.size() != 6 || actions[0].code != 0x96 || actions[0].data != rootPush || actions[1].code != 0x1C ||
        actions[2].code != 0x96 || actions[3].code != 0x52 || actions[4].code != 0x17 || actions[5].code != 0)
        return std::nullopt;
    const std::vector<uint8_t>& name = actions[2].data;
    if (name.size() < 2 || name.front() != 0 || name.back() != 0)
        return std::nullopt;
    return std::string(name.begin() + 1, name.end() - 1);
}

namespace {

Color ReadColor(BitReader& in, bool withAlpha)
{
    Color color;
    color.r = in.U8();
    color.g = in.U8();
    color.b = in.U8();
    if (withAlpha)
        color.a = in.U8();
    return color;
}

size_t ReadCount(BitReader& in)
{
    size_t count = in.U8();
    if (count == 0xFF)
        count = in.U16();
    return count;
}

bool ReadFillStyles(BitReader& in, bool withAlpha, std::vector<FillStyle>& fills)
{
    size_t count = ReadCount(in);
    for (size_t i = 0; i < count && !in.Overrun(); ++i) {
        FillStyle fill;
        fill.type = in.U8();
        if (fill.type == 0x00) {
            fill.color = ReadColor(in, withAlpha);
        } else if (fill.type == 0x10 || fill.type == 0x12) {
            fill.matrix = ReadMatrix(in);
            size_t records = in.U8();
            for (size_t r = 0; r < records; ++r) {
                uint8_t ratio = in.U8();
                fill.gradient.emplace_back(ratio, ReadColor(in, withAlpha));
            }
        } else if (fill.type >= 0x40 && fill.type <= 0x43) {
            fill.bitmapId = in.U16();
            fill.matrix = ReadMatrix(in);
        } else {
            return false;
        }
        fills.push_back(fill);
    }
    return !in.Overrun();
}

} // namespace

std::optional<Shape> ParseDefineShape(const std::vector<uint8_t>& body, int version)
{
    bool withAlpha = version >= 3;
    BitReader in(body);
    Shape shape;
    shape.id = in.U16();
    shape.bounds = ReadRect(in);
    if (!ReadFillStyles(in, withAlpha, shape.fills))
        return std::nullopt;
    size_t lineCount = ReadCount(in);
    for (size_t i = 0; i < lineCount && !in.Overrun(); ++i) {
        LineStyle line;
        line.width = in.U16();
        line.color = ReadColor(in, withAlpha);
        shape.lines.push_back(line);
    }
    shape.fillBits = static_cast<int>(in.UB(4));
    shape.lineBits = static_cast<int>(in.UB(4));
    while (!in.Overrun()) {
        ShapeRecord record;
        if (in.UB(1) == 0) {
            uint32_t flags = in.UB(5);
            if (flags == 0) {
                record.kind = ShapeRecord::Kind::End;
                shape.records.push_back(record);
                break;
            }
            if (flags & 0x10)
                return std::nullopt; // new styles are not read here
            record.kind = ShapeRecord::Kind::StyleChange;
            if (flags & 0x01) {
                int bits = static_cast<int>(in.UB(5));
                int32_t x = in.SB(bits);
                record.moveTo = std::make_pair(x, in.SB(bits));
            }
            if (flags & 0x02)
                record.fill0 = in.UB(shape.fillBits);
            if (flags & 0x04)
                record.fill1 = in.UB(shape.fillBits);
            if (flags & 0x08)
                record.line = in.UB(shape.lineBits);
        } else if (in.UB(1) == 1) {
            record.kind = ShapeRecord::Kind::Straight;
            record.edgeBits = static_cast<int>(in.UB(4)) + 2;
            if (in.UB(1) == 1) {
                record.dx = in.SB(record.edgeBits);
                record.dy = in.SB(record.edgeBits);
            } else if (in.UB(1) == 1) {
                record.dy = in.SB(record.edgeBits);
            } else {
                record.dx = in.SB(record.edgeBits);
            }
        } else {
            record.kind = ShapeRecord::Kind::Curved;
            record.edgeBits = static_cast<int>(in.UB(4)) + 2;
            int32_t controlX = in.SB(record.edgeBits);
            int32_t controlY = in.SB(record.edgeBits);
            record.dx = controlX + in.SB(record.edgeBits);
            record.dy = controlY + in.SB(record.edgeBits);
        }
        shape.records.push_back(record);
    }
    in.Align();
    if (in.Overrun() || in.Remaining() != 0 || shape.records.empty() ||
        shape.records.back().kind != ShapeRecord::Kind::End)
        return std::nullopt;
    return shape;
}

std::optional<Lossless> ParseLossless(const std::vector<uint8_t>& body)
{
    BitReader in(body);
    Lossless bitmap;
    bitmap.id = in.U16();
    bitmap.format = in.U8();
    bitmap.width = in.U16();
    bitmap.height = in.U16();
    if (bitmap.format == 3)
        bitmap.colorCountMinusOne = in.U8();
    if (in.Overrun())
        return std::nullopt;
    bitmap.compressed = in.Bytes(in.Remaining());

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = bitmap.compressed.data();
    stream.avail_in = static_cast<uInt>(bitmap.compressed.size());
    uint8_t chunk[4096];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        bitmap.inflated.insert(bitmap.inflated.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
    }
    bool complete = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return bitmap;
}

namespace {

bool IsShapeCode(uint16_t code)
{
    return code == 2 || code == 22 || code == 32;
}

int ShapeVersion(uint16_t code)
{
    return code == 2 ? 1 : code == 22 ? 2 : 3;
}

bool IsBitmapCode(uint16_t code)
{
    return code == 6 || code == 20 || code == 21 || code == 35 || code == 36;
}

// Bytes a lossless bitmap inflates to: colour table, then rows padded to 32
// bits (8-bit and 16-bit formats) or 32-bit pixels.
size_t ExpectedLosslessBytes(const Lossless& bitmap, bool withAlpha)
{
    size_t rowBytes = 0;
    size_t table = 0;
    if (bitmap.format == 3) {
        rowBytes = (bitmap.width + 3u) / 4 * 4;
        table = (static_cast<size_t>(*bitmap.colorCountMinusOne) + 1) * (withAlpha ? 4 : 3);
    } else if (bitmap.format == 4) {
        rowBytes = (bitmap.width * 2u + 3) / 4 * 4;
    } else {
        rowBytes = bitmap.width * 4u;
    }
    return table + rowBytes * bitmap.height;
}

} // namespace

std::vector<std::string> CheckMovie(const Movie& movie)
{
    std::vector<std::string> problems;
    auto problem = [&](const Tag& tag, const std::string& text) {
        problems.push_back("tag " + std::to_string(tag.code) + " at " + std::to_string(tag.offset) + ": " + text);
    };
    if (movie.header.signature != "FWS")
        problems.push_back("signature is not FWS");
    if (movie.header.version != 5)
        problems.push_back("version is not 5");

    size_t total = movie.header.size;
    size_t showFrames = 0;
    std::set<uint16_t> defined;
    std::map<uint16_t, uint16_t> displayList; // depth -> character id
    for (size_t i = 0; i < movie.tags.size(); ++i) {
        const Tag& tag = movie.tags[i];
        total += (tag.longHeader ? 6 : 2) + tag.body.size();
        if (tag.code == 0) {
            if (i + 1 != movie.tags.size())
                problem(tag, "End before the last tag");
            if (!tag.body.empty())
                problem(tag, "End with a body");
            continue;
        }
        if (tag.code == 1) {
            ++showFrames;
            if (!tag.body.empty())
                problem(tag, "ShowFrame with a body");
            continue;
        }
        if (IsShapeCode(tag.code) || IsBitmapCode(tag.code) || tag.code == 46) {
            BitReader in(tag.body);
            uint16_t id = in.U16();
            if (!defined.insert(id).second)
                problem(tag, "character id " + std::to_string(id) + " defined twice");
        }
        if (IsShapeCode(tag.code)) {
            auto shape = ParseDefineShape(tag.body, ShapeVersion(tag.code));
            if (!shape) {
                problem(tag, "shape does not parse");
                continue;
            }
            for (const FillStyle& fill : shape->fills) {
                if (fill.type >= 0x40 && fill.bitmapId != 65535 && !defined.count(fill.bitmapId))
                    problem(tag, "fill refers to undefined bitmap " + std::to_string(fill.bitmapId));
            }
        } else if (tag.code == 20 || tag.code == 36) {
            auto bitmap = ParseLossless(tag.body);
            if (!bitmap)
                problem(tag, "lossless bitmap does not inflate");
            else if (bitmap->inflated.size() != ExpectedLosslessBytes(*bitmap, tag.code == 36))
                problem(tag, "lossless bitmap inflates to " + std::to_string(bitmap->inflated.size()) + " bytes");
        } else if (tag.code == 26) {
            auto place = ParsePlaceObject2(tag.body);
            if (!place) {
                problem(tag, "PlaceObject2 does not parse");
                continue;
            }
            bool move = place->flags & 0x01;
            if (place->characterId && !defined.count(*place->characterId))
                problem(tag, "places undefined character " + std::to_string(*place->characterId));
            if (!move && displayList.count(place->depth))
                problem(tag, "depth " + std::to_string(place->depth) + " already taken");
            if (place->characterId)
                displayList[place->depth] = *place->characterId;
        } else if (tag.code == 5) {
            BitReader in(tag.body);
            uint16_t id = in.U16();
            uint16_t depth = in.U16();
            auto found = displayList.find(depth);
            if (tag.body.size() != 4 || found == displayList.end() || found->second != id)
                problem(tag, "removes character " + std::to_string(id) + " not at depth " + std::to_string(depth));
            else
                displayList.erase(found);
        } else if (tag.code == 12) {
            if (!ParseActions(tag.body))
                problem(tag, "DoAction does not parse");
        }
    }
    if (movie.tags.empty() || movie.tags.back().code != 0)
        problems.push_back("the last tag is not End");
    if (movie.header.fileLength != total)
        problems.push_back("header length " + std::to_string(movie.header.fileLength) + " but file holds " +
                           std::to_string(total));
    if (movie.header.frameCount != showFrames)
        problems.push_back("header frame count " + std::to_string(movie.header.frameCount) + " but " +
                           std::to_string(showFrames) + " ShowFrame tags");
    return problems;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace swftest
