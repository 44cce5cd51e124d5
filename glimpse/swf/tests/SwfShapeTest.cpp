#include "glimpse/swf/tests/SwfTestSupport.h"

#include "glimpse/swf/SwfBitmapShape.h"
#include "glimpse/swf/SwfDefineShapeTag.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfMorphShape.h"
#include "glimpse/swf/SwfRectShape.h"
#include "glimpse/swf/SwfShapeRecords.h"

#include <cmath>
#include <numeric>
#include <optional>

using namespace swftest;
using Bytes = std::vector<uint8_t>;

namespace {

const Tag* FirstTag(const Movie& movie, uint16_t code)
{
    for (const Tag& tag : movie.tags) {
        if (tag.code == code)
            return &tag;
    }
    return nullptr;
}

class SwfShapeTest : public SwfTest
{
protected:
    // The DefineShape3 of a movie that places one bitmap shape: its bitmap
    // fill is fills[1]. Empty (and the test failed) when it is not there.
    std::optional<Shape> PlacedBitmapShape(SwfMovie& movie)
    {
        Movie parsed = WriteAndRead(movie);
        const Tag* tag = FirstTag(parsed, 32);
        std::optional<Shape> shape = tag ? ParseDefineShape(tag->body, 3) : std::nullopt;
        if (!shape || shape->fills.size() != 2) {
            ADD_FAILURE() << "no DefineShape3 with a solid and a bitmap fill";
            return std::nullopt;
        }
        return shape;
    }
};

// Flags of a style change with LineStyle, FillStyle1 and MoveTo set.
constexpr int LINE_FILL1_MOVE = 0b01101;

} // namespace

TEST_F(SwfShapeTest, SolidRectangleWithOutlineIsByteExact)
{
    SwfMovie movie;
    SwfRectShape rect(0, 0, 199, 99);
    movie.GetFrame(0).PlaceObject(rect);
    Movie parsed = WriteAndRead(movie);

    Bytes expected = BitPacker()
                         .U16(1)
                         .Bits(9, 5)
                         .Bits(0, 9)
                         .Bits(199, 9)
                         .Bits(0, 9)
                         .Bits(99, 9)
                         .Align()
                         .U8(1)
                         .U8(0x00)
                         .U8(255)
                         .U8(255)
                         .U8(255)
                         .U8(255) // one solid white RGBA fill
                         .U8(1)
                         .U16(20)
                         .U8(0)
                         .U8(0)
                         .U8(0)
                         .U8(255) // one black line, 20 twips
                         .Bits(1, 4)
                         .Bits(1, 4) // NumFillBits, NumLineBits
                         .Bits(0, 1)
                         .Bits(LINE_FILL1_MOVE, 5)
                         .Bits(1, 5)
                         .Bits(0, 1)
                         .Bits(0, 1) // MoveTo (0, 0)
                         .Bits(1, 1)
                         .Bits(1, 1) // FillStyle1 1, LineStyle 1
                         .Bits(3, 2)
                         .Bits(7, 4)
                         .Bits(0, 1)
                         .Bits(0, 1)
                         .Bits(200, 9) // (200, 0)
                         .Bits(3, 2)
                         .Bits(6, 4)
                         .Bits(0, 1)
                         .Bits(1, 1)
                         .Bits(100, 8) // (0, 100)
                         .Bits(3, 2)
                         .Bits(7, 4)
                         .Bits(0, 1)
                         .Bits(0, 1)
                         .Bits(-200, 9) // (-200, 0)
                         .Bits(3, 2)
                         .Bits(6, 4)
                         .Bits(0, 1)
                         .Bits(1, 1)
                         .Bits(-100, 8) // (0, -100)
                         .Bits(0, 6)
                         .Bytes();
    auto frames = FramesOf(parsed);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(CodesOf(frames[0]), (std::vector<uint16_t>{32, 26, 12}));
    EXPECT_EQ(frames[0][0].body, expected);
    EXPECT_EQ(frames[0][1].body, (Bytes{0x02, 0, 0, 1, 0})); // character 1 at depth 0, no matrix
}

TEST_F(SwfShapeTest, BitmapRectangleIsByteExact)
{
    // A 5 x 2 pixel screen rectangle at (1, 2) on an 8-bit screen, 20 twips a
    // pixel: the bitmap is 8 pixels wide (rows of 4-byte multiples) and is
    // stretched over the 100 x 40 twips of the rectangle.
    std::vector<uint8_t> palette(256 * 3, 0x7F);
    std::vector<uint8_t> pixels(8 * 2, 3);
    SwfMovie movie;
    SwfBitmapShape shape(20, 40, 119, 79, 3, 8, 2, 256, SwfBitmapShape::Alpha::Without, pixels.data(), palette.data());
    EXPECT_EQ(shape.GetBitmapId(), 1);
    movie.GetFrame(0).PlaceObject(shape);
    Movie parsed = WriteAndRead(movie);

    Bytes expected = BitPacker()
                         .U16(2)
                         .Bits(8, 5)
                         .Bits(20, 8)
                         .Bits(119, 8)
                         .Bits(40, 8)
                         .Bits(79, 8)
                         .Align()
                         .U8(2)
                         .U8(0x41)
                         .U16(65535) // clipped placeholder fill, scale 10.0
                         .Bits(1, 1)
                         .Bits(21, 5)
                         .Bits(0xA0000, 21)
                         .Bits(0xA0000, 21)
                         .Bits(0, 1)
                         .Bits(1, 5)
                         .Bits(0, 2)
                         .Align()
                         .U8(0x41)
                         .U16(1) // the bitmap: 100 / 8 = 12.5, 40 / 2 = 20.0, at (20, 40)
                         .Bits(1, 1)
                         .Bits(22, 5)
                         .Bits(819200, 22)
                         .Bits(1310720, 22)
                         .Bits(0, 1)
                         .Bits(7, 5)
                         .Bits(20, 7)
                         .Bits(40, 7)
                         .Align()
                         .U8(0) // no line style
                         .Bits(2, 4)
                         .Bits(0, 4) // NumFillBits 2, NumLineBits 0
                         .Bits(0, 1)
                         .Bits(LINE_FILL1_MOVE, 5)
                         .Bits(7, 5)
                         .Bits(20, 7)
                         .Bits(40, 7) // MoveTo (20, 40)
                         .Bits(2, 2)  // FillStyle1 2; LineStyle 0 in 0 bits
                         .Bits(3, 2)
                         .Bits(6, 4)
                         .Bits(0, 1)
                         .Bits(0, 1)
                         .Bits(100, 8)
                         .Bits(3, 2)
                         .Bits(5, 4)
                         .Bits(0, 1)
                         .Bits(1, 1)
                         .Bits(40, 7)
                         .Bits(3, 2)
                         .Bits(6, 4)
                         .Bits(0, 1)
                         .Bits(0, 1)
                         .Bits(-100, 8)
                         .Bits(3, 2)
                         .Bits(5, 4)
                         .Bits(0, 1)
                         .Bits(1, 1)
                         .Bits(-40, 7)
                         .Bits(0, 6)
                         .Bytes();
    auto frames = FramesOf(parsed);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(CodesOf(frames[0]), (std::vector<uint16_t>{20, 32, 26, 12}));
    EXPECT_EQ(frames[0][1].body, expected);
    EXPECT_EQ(frames[0][2].body, (Bytes{0x02, 0, 0, 2, 0}));
}

TEST_F(SwfShapeTest, DefinesOncePlacesAndRemovesPerCall)
{
    SwfMovie movie;
    SwfRectShape shape(0, 0, 99, 99);
    movie.GetFrame(0).RemoveObject(shape); // never placed: nothing
    movie.GetFrame(1).PlaceObject(shape);
    movie.GetFrame(2).RemoveObject(shape);
    movie.GetFrame(3).RemoveObject(shape); // already removed: nothing
    movie.GetFrame(5).PlaceObject(shape);

    SwfRectShape definedOnly(0, 0, 9, 9);
    definedOnly.SetDefineOnly(true);
    movie.GetFrame(5).PlaceObject(definedOnly);
    Movie parsed = WriteAndRead(movie);

    auto frames = FramesOf(parsed);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_TRUE(frames[0].empty());
    EXPECT_EQ(CodesOf(frames[1]), (std::vector<uint16_t>{32, 26}));
    EXPECT_EQ(CodesOf(frames[2]), (std::vector<uint16_t>{5}));
    EXPECT_TRUE(frames[3].empty());
    EXPECT_EQ(CodesOf(frames[5]), (std::vector<uint16_t>{26, 32, 12}));
    EXPECT_TRUE(definedOnly.IsDefined());
}

TEST_F(SwfShapeTest, ChangingTheFillColourDefinesANewShape)
{
    SwfMovie movie;
    SwfRectShape shape(0, 0, 99, 99);
    movie.GetFrame(0).PlaceObject(shape);
    movie.GetFrame(1).RemoveObject(shape);
    shape.SetFillColor(0xFF0000FF); // opaque red
    movie.GetFrame(1).PlaceObject(shape);
    EXPECT_EQ(shape.GetId(), 2);
    Movie parsed = WriteAndRead(movie);

    std::vector<Shape> shapes;
    std::vector<uint16_t> placed;
    for (const Tag& tag : parsed.tags) {
        if (tag.code == 32)
            shapes.push_back(*ParseDefineShape(tag.body, 3));
        if (tag.code == 26)
            placed.push_back(*ParsePlaceObject2(tag.body)->characterId);
    }
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].id, 1);
    EXPECT_EQ(shapes[1].id, 2);
    EXPECT_EQ(shapes[0].fills[0].color, (Color{255, 255, 255, 255}));
    EXPECT_EQ(shapes[1].fills[0].color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(placed, (std::vector<uint16_t>{1, 2}));
}

TEST_F(SwfShapeTest, EdgeRecordsUseAtLeastTwoBits)
{
    struct Case
    {
        int32_t dx;
        int32_t dy;
        Bytes expected;
    };
    const Case cases[] = {
        {0, 0, BitPacker().Bits(3, 2).Bits(0, 4).Bits(0, 1).Bits(1, 1).Bits(0, 2).Bytes()},
        {1, 0, BitPacker().Bits(3, 2).Bits(0, 4).Bits(0, 1).Bits(0, 1).Bits(1, 2).Bytes()},
        {-3, 5, BitPacker().Bits(3, 2).Bits(2, 4).Bits(1, 1).Bits(-3, 4).Bits(5, 4).Bytes()},
    };
    for (const Case& c : cases) {
        SwfBuffer out;
        SwfStraightEdgeRecord(c.dx, c.dy).Write(out);
        out.Align();
        EXPECT_EQ(out.ToBytes(), c.expected) << c.dx << ", " << c.dy;
    }
    SwfBuffer curve;
    SwfCurvedEdgeRecord(1, -1, 0, 2).Write(curve);
    curve.Align();
    EXPECT_EQ(curve.ToBytes(), BitPacker().Bits(2, 2).Bits(1, 4).Bits(1, 3).Bits(-1, 3).Bits(0, 3).Bits(2, 3).Bytes());
}

TEST_F(SwfShapeTest, FullWidthStripOfA4kScreenStaysWellFormed)
{
    // One changed pixel row across a 3840 pixel wide screen at 20 twips a
    // pixel: the rectangle is wider than an edge record can draw in one piece
    // and its stretch overflows a 32-bit shift.
    const uint16_t width = 3840;
    std::vector<uint8_t> pixels(size_t{width} * 4, 0x40);
    SwfMovie movie;
    movie.SetWidth(76800);
    movie.SetHeight(43200);
    SwfBitmapShape shape(0, 20, 76799, 39, 5, width, 1, 0, SwfBitmapShape::Alpha::Without, pixels.data(), nullptr);
    movie.GetFrame(0).PlaceObject(shape);
    auto parsedShape = PlacedBitmapShape(movie);
    ASSERT_TRUE(parsedShape);
    EXPECT_EQ(parsedShape->fills[1].matrix->scaleX, 20 << 16);
    EXPECT_EQ(parsedShape->fills[1].matrix->scaleY, 20 << 16);

    ASSERT_FALSE(parsedShape->records.empty());
    ASSERT_TRUE(parsedShape->records[0].moveTo);
    int64_t x = parsedShape->records[0].moveTo->first;
    int64_t y = parsedShape->records[0].moveTo->second;
    int64_t right = x, bottom = y;
    for (const ShapeRecord& record : parsedShape->records) {
        if (record.kind != ShapeRecord::Kind::Straight)
            continue;
        EXPECT_LE(record.edgeBits, 17);
        x += record.dx;
        y += record.dy;
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(right, 76800);
    EXPECT_EQ(bottom, 40);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 20);
}

TEST_F(SwfShapeTest, OnePixelStretchedOverTheScreenKeepsTheShapeReadable)
{
    // 76800 twips over one pixel is a 16.16 scale beyond 31 bits: it is
    // written as the widest scale the field holds.
    const uint8_t pixel[4] = {0, 1, 2, 3};
    SwfMovie movie;
    SwfBitmapShape shape(0, 0, 76799, 19, 5, 1, 1, 0, SwfBitmapShape::Alpha::Without, pixel, nullptr);
    movie.GetFrame(0).PlaceObject(shape);
    auto parsedShape = PlacedBitmapShape(movie);
    ASSERT_TRUE(parsedShape);
    EXPECT_EQ(parsedShape->fills[1].matrix->scaleX, (1 << 30) - 1);
    EXPECT_EQ(parsedShape->fills[1].matrix->scaleY, 20 << 16);
    ASSERT_FALSE(parsedShape->records.empty());
    ASSERT_TRUE(parsedShape->records[0].moveTo);
    EXPECT_EQ(*parsedShape->records[0].moveTo, std::make_pair(0, 0));
}

TEST_F(SwfShapeTest, TransformsGoIntoThePlacement)
{
    SwfMovie movie;
    SwfRectShape moved(0, 0, 100, 50);
    moved.SetTranslation(200, -60);
    movie.GetFrame(0).PlaceObject(moved);
    SwfRectShape turned(0, 0, 100, 50);
    turned.SetRotation(180 << 16);
    turned.SetTranslation(7, -3);
    movie.GetFrame(0).PlaceObject(turned);
    SwfRectShape plain(0, 0, 100, 50);
    movie.GetFrame(0).PlaceObject(plain);
    Movie parsed = WriteAndRead(movie);

    std::vector<PlaceObject2> places;
    for (const Tag& tag : parsed.tags) {
        if (tag.code == 26)
            places.push_back(*ParsePlaceObject2(tag.body));
    }
    ASSERT_EQ(places.size(), 3u);
    // A translation alone still carries scale 1.0 and rotation 0.
    ASSERT_TRUE(places[0].matrix);
    EXPECT_TRUE(places[0].matrix->hasScale);
    EXPECT_EQ(places[0].matrix->scaleX, 0x10000);
    EXPECT_EQ(places[0].matrix->scaleY, 0x10000);
    EXPECT_TRUE(places[0].matrix->hasRotate);
    EXPECT_EQ(places[0].matrix->rotate0, 0);
    EXPECT_EQ(places[0].matrix->rotate1, 0);
    EXPECT_EQ(places[0].matrix->translateX, 200);
    EXPECT_EQ(places[0].matrix->translateY, -60);
    // Half a turn about the centre (50, 25) maps the rectangle onto itself,
    // then moves it by the translation.
    ASSERT_TRUE(places[1].matrix);
    EXPECT_EQ(places[1].matrix->scaleX, -0x10000);
    EXPECT_EQ(places[1].matrix->scaleY, -0x10000);
    EXPECT_NEAR(places[1].matrix->translateX, 107, 1);
    EXPECT_NEAR(places[1].matrix->translateY, 47, 1);
    EXPECT_FALSE(places[2].matrix);
}

TEST_F(SwfShapeTest, GradientFillsSpanTheRectangle)
{
    SwfMovie movie;
    SwfRectShape linear(0, 0, 99, 49);
    linear.SetLinearGradient(SwfRgb(255, 0, 0, 255), SwfRgb(0, 0, 255, 128));
    movie.GetFrame(0).PlaceObject(linear);
    SwfRectShape radial(0, 0, 99, 49);
    radial.SetRadialGradient(SwfRgb(0, 0, 0, 255), SwfRgb(255, 255, 255, 255));
    movie.GetFrame(0).PlaceObject(radial);
    Movie parsed = WriteAndRead(movie);

    std::vector<Shape> shapes;
    for (const Tag& tag : parsed.tags) {
        if (tag.code == 32)
            shapes.push_back(*ParseDefineShape(tag.body, 3));
    }
    ASSERT_EQ(shapes.size(), 2u);
    const FillStyle& line = shapes[0].fills.at(0);
    EXPECT_EQ(line.type, 0x10);
    EXPECT_EQ(line.matrix->scaleX, 100);
    EXPECT_EQ(line.matrix->scaleY, 50);
    EXPECT_EQ(line.matrix->translateX, 49);
    EXPECT_EQ(line.matrix->translateY, 24);
    ASSERT_EQ(line.gradient.size(), 2u);
    EXPECT_EQ(line.gradient[0], std::make_pair(uint8_t{0}, Color{255, 0, 0, 255}));
    EXPECT_EQ(line.gradient[1], std::make_pair(uint8_t{255}, Color{0, 0, 255, 128}));
    const FillStyle& round = shapes[1].fills.at(0);
    EXPECT_EQ(round.type, 0x12);
    EXPECT_EQ(round.matrix->scaleX, 223); // 2 * sqrt(100^2 + 50^2), truncated
    EXPECT_EQ(round.matrix->scaleY, 223);
}

TEST_F(SwfShapeTest, NewStylesInAShapeChangeTheIndexWidthsThatFollow)
{
    SwfDefineShape2 shape(SwfRect(0, 0, 10, 10));
    shape.AddSolidFill(SwfRgb(1, 2, 3, 4)); // DefineShape2 colours carry no alpha
    shape.EndStyles();
    auto change = std::make_unique<SwfStyleChangeRecord>();
    SwfFillStyleList fills;
    fills.push_back(std::make_unique<SwfSolidFill>(SwfRgb(9, 8, 7)));
    fills.push_back(std::make_unique<SwfSolidFill>(SwfRgb(6, 5, 4)));
    SwfLineStyleList lines;
    lines.emplace_back(40, SwfRgb(0, 0, 0));
    change->SetNewStyles(std::move(fills), std::move(lines));
    shape.AddRecord(std::move(change));
    auto pick = std::make_unique<SwfStyleChangeRecord>();
    pick->SetFillStyle0(2);
    pick->SetLineStyle(1);
    shape.AddRecord(std::move(pick));
    shape.AddRecord(std::make_unique<SwfEndShapeRecord>());

    Bytes body = BitPacker()
                     .U16(shape.GetId())
                     .Bits(5, 5)
                     .Bits(0, 5)
                     .Bits(10, 5)
                     .Bits(0, 5)
                     .Bits(10, 5)
                     .Align()
                     .U8(1)
                     .U8(0x00)
                     .U8(1)
                     .U8(2)
                     .U8(3)
                     .U8(0)
                     .Bits(1, 4)
                     .Bits(0, 4)
                     .Bits(0, 1)
                     .Bits(0b10000, 5)
                     .Align() // new styles, byte-aligned arrays
                     .U8(2)
                     .U8(0x00)
                     .U8(9)
                     .U8(8)
                     .U8(7)
                     .U8(0x00)
                     .U8(6)
                     .U8(5)
                     .U8(4)
                     .U8(1)
                     .U16(40)
                     .U8(0)
                     .U8(0)
                     .U8(0)
                     .Bits(2, 4)
                     .Bits(1, 4)
                     .Bits(0, 1)
                     .Bits(0b01010, 5)
                     .Bits(2, 2)
                     .Bits(1, 1) // FillStyle0 2, LineStyle 1 in the new widths
                     .Bits(0, 6)
                     .Bytes();
    Bytes expected{0xBF, 0x05, static_cast<uint8_t>(body.size()), 0, 0, 0}; // code 22
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(TagBytes(shape), expected);
}

TEST_F(SwfShapeTest, MorphShapeOffsetPointsAtTheEndEdges)
{
    SwfDefineMorphShapeTag morph(SwfRect(0, 0, 10, 10), SwfRect(0, 0, 20, 20));
    morph.AddMorphFillStyle(std::make_unique<SwfMorphSolidFill>(SwfRgb(255, 0, 0), SwfRgb(0, 0, 255)));
    morph.AddMorphLineStyle(20, SwfRgb(0, 0, 0), 40, SwfRgb(0, 255, 0));
    morph.EndStyles();
    auto start = std::make_unique<SwfStyleChangeRecord>();
    start->SetFillStyle1(1);
    start->SetLineStyle(1);
    morph.AddStartRecord(std::move(start));
    morph.AddStartRecord(std::make_unique<SwfStraightEdgeRecord>(10, 0));
    morph.AddStartRecord(std::make_unique<SwfEndShapeRecord>());
    morph.AddEndRecord(std::make_unique<SwfStraightEdgeRecord>(20, 0));
    morph.AddEndRecord(std::make_unique<SwfEndShapeRecord>());

    Bytes block = BitPacker()
                      .U8(1)
                      .U8(0x00)
                      .U8(255)
                      .U8(0)
                      .U8(0)
                      .U8(255)
                      .U8(0)
                      .U8(0)
                      .U8(255)
                      .U8(255)
                      .U8(1)
                      .U16(20)
                      .U16(40)
                      .U8(0)
                      .U8(0)
                      .U8(0)
                      .U8(255)
                      .U8(0)
                      .U8(255)
                      .U8(0)
                      .U8(255)
                      .Bits(1, 4)
                      .Bits(1, 4)
                      .Bits(0, 1)
                      .Bits(0b01100, 5)
                      .Bits(1, 1)
                      .Bits(1, 1) // FillStyle1 1, LineStyle 1
                      .Bits(3, 2)
                      .Bits(3, 4)
                      .Bits(0, 1)
                      .Bits(0, 1)
                      .Bits(10, 5)
                      .Bits(0, 6)
                      .Bytes();
    Bytes endEdges =
        BitPacker().Bits(0, 4).Bits(0, 4).Bits(3, 2).Bits(4, 4).Bits(0, 1).Bits(0, 1).Bits(20, 6).Bits(0, 6).Bytes();
    Bytes body = BitPacker()
                     .U16(morph.GetId())
                     .Bits(5, 5)
                     .Bits(0, 5)
                     .Bits(10, 5)
                     .Bits(0, 5)
                     .Bits(10, 5)
                     .Align()
                     .Bits(6, 5)
                     .Bits(0, 6)
                     .Bits(20, 6)
                     .Bits(0, 6)
                     .Bits(20, 6)
                     .Align()
                     .U32(static_cast<uint32_t>(block.size()))
                     .Bytes();
    body.insert(body.end(), block.begin(), block.end());
    body.insert(body.end(), endEdges.begin(), endEdges.end());

    Bytes written = TagBytes(morph);
    ASSERT_GE(written.size(), 6u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{0xBF, 0x0B})); // code 46
    EXPECT_EQ(Bytes(written.begin() + 6, written.end()), body);
}
