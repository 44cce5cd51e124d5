#include "glimpse/swf/tests/SwfTestSupport.h"

#include "glimpse/swf/SwfActions.h"
#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfControlTags.h"
#include "glimpse/swf/SwfCxform.h"
#include "glimpse/swf/SwfMatrix.h"
#include "glimpse/swf/SwfRect.h"
#include "glimpse/swf/SwfRgb.h"

#include <functional>

using namespace swftest;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Written(const std::function<void(SwfBuffer&)>& write)
{
    SwfBuffer out;
    write(out);
    out.Align();
    return out.ToBytes();
}

} // namespace

TEST(SwfBufferTest, PacksBitsAndLittleEndianIntegers)
{
    struct Case
    {
        const char* what;
        std::function<void(SwfBuffer&)> write;
        Bytes expected;
    };
    const Case cases[] = {
        {"a value too wide is truncated to its low bits", [](SwfBuffer& b) { b.WriteBits(5, 2); }, {0x40}},
        {"bits fill a byte from the top",
         [](SwfBuffer& b) {
             b.WriteBits(1, 1);
             b.WriteBits(3, 2);
             b.WriteBits(0x1F, 5);
         },
         {0xFF}},
        {"a byte after one bit straddles two bytes",
         [](SwfBuffer& b) {
             b.WriteBits(1, 1);
             b.WriteU8(0xFF);
         },
         {0xFF, 0x80}},
        {"UI16 and UI32 are little-endian",
         [](SwfBuffer& b) {
             b.WriteU16(0x1234);
             b.WriteU32(0x89ABCDEF);
         },
         {0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}},
        {"signed values in two's complement",
         [](SwfBuffer& b) {
             b.WriteSignedBits(-1, 3);
             b.WriteSignedBits(-4, 3);
         },
         {0xF0}},
        {"a terminated string", [](SwfBuffer& b) { b.WriteString("ab", SwfBuffer::Termination::Nul); }, {'a', 'b', 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.expected) << c.what;
}

TEST(SwfBufferTest, ReferencedChunksLandInPlaceWhenBuffersAreNested)
{
    const uint8_t bulk[] = {0xA1, 0xA2, 0xA3};
    const uint8_t more[] = {0xB1};
    SwfBuffer body;
    body.WriteU8(0x01);
    EXPECT_EQ(body.AppendRef(bulk, sizeof(bulk)), 1u);
    body.WriteU8(0x02);
    EXPECT_EQ(body.AppendRef(more, sizeof(more)), 2u);
    EXPECT_EQ(body.Size(), 6u);

    SwfBuffer file;
    file.WriteU16(0xEEFF);
    file.AppendBuffer(body);
    file.WriteU8(0x03);
    EXPECT_EQ(file.Size(), 9u);
    EXPECT_EQ(file.ToBytes(), (Bytes{0xFF, 0xEE, 0x01, 0xA1, 0xA2, 0xA3, 0x02, 0xB1, 0x03}));
}

TEST(SwfBitsTest, CountsBitsForUnsignedAndSignedFields)
{
    struct Case
    {
        int64_t value;
        int unsignedBits;
        int signedBits;
    };
    const Case cases[] = {
        {0, 0, 1}, {1, 1, 2}, {255, 8, 9}, {256, 9, 10}, {199, 8, 9}, {65535, 16, 17}, {76800, 17, 18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnsignedBits(static_cast<uint32_t>(c.value)), c.unsignedBits) << c.value;
        EXPECT_EQ(SignedBits(c.value), c.signedBits) << c.value;
        EXPECT_EQ(SignedBits(-c.value), c.signedBits) << -c.value;
    }
}

TEST(SwfTagHeaderTest, EveryTagUsesTheLongHeader)
{
    struct Case
    {
        const char* what;
        Bytes written;
        Bytes expected;
    };
    const Case cases[] = {
        {"ShowFrame", TagBytes(SwfShowFrameTag()), {0x7F, 0, 0, 0, 0, 0}},
        {"End", TagBytes(SwfEndTag()), {0x3F, 0, 0, 0, 0, 0}},
        {"Protect (24)", TagBytes(SwfProtectTag()), {0x3F, 0x06, 0, 0, 0, 0}},
        {"RemoveObject (5)", TagBytes(SwfRemoveObjectTag(7, 0x0203)), {0x7F, 0x01, 4, 0, 0, 0, 7, 0, 3, 2}},
        {"RemoveObject2 (28)", TagBytes(SwfRemoveObject2Tag(0x0102)), {0x3F, 0x07, 2, 0, 0, 0, 2, 1}},
        {"SetBackgroundColor (9) drops alpha",
         TagBytes(SwfSetBackgroundColorTag(SwfRgb::FromAbgr(0x80332211))),
         {0x7F, 0x02, 3, 0, 0, 0, 0x11, 0x22, 0x33}},
        {"FrameLabel (43)", TagBytes(SwfFrameLabelTag("ab")), {0xFF, 0x0A, 3, 0, 0, 0, 'a', 'b', 0}},
        {"a raw tag is written unchanged", TagBytes(SwfRawTag({0x7F, 0, 0, 0, 0, 0})), {0x7F, 0, 0, 0, 0, 0}},
        {"highest code, length above 16 bits",
         Written([](SwfBuffer& b) { WriteTagHeader(b, 1023, 70000, nullptr); }),
         {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.what;
}

TEST(SwfRecordTest, RectUsesTheWidestValueAndTheRequestedMinimum)
{
    struct Case
    {
        const char* what;
        SwfRect rect;
        int minimumBits;
        Bytes expected;
    };
    const Case cases[] = {
        {"all zero: NBits 1, two bytes", SwfRect(0, 0, 0, 0), 0, {0x08, 0x00}},
        {"order xmin, xmax, ymin, ymax", SwfRect(0, 0, 199, 99), 0,
         BitPacker().Bits(9, 5).Bits(0, 9).Bits(199, 9).Bits(0, 9).Bits(99, 9).Bytes()},
        {"negative corner", SwfRect(-5, -3, 4, 2), 0,
         BitPacker().Bits(4, 5).Bits(-5, 4).Bits(4, 4).Bits(-3, 4).Bits(2, 4).Bytes()},
        {"movie header form, 17 bits",
         SwfRect(0, 0, 11000, 8000),
         17,
         {0x88, 0x00, 0x00, 0x55, 0xF0, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
        {"wider than the minimum", SwfRect(0, 0, 76800, 43200), 17,
         BitPacker().Bits(18, 5).Bits(0, 18).Bits(76800, 18).Bits(0, 18).Bits(43200, 18).Bytes()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](SwfBuffer& b) { c.rect.Write(b, c.minimumBits); }), c.expected) << c.what;
}

TEST(SwfRecordTest, MatrixWritesOnlyThePartsItHas)
{
    using Part = SwfMatrix::Part;
    struct Case
    {
        const char* what;
        SwfMatrix matrix;
        Bytes expected;
    };
    const Case cases[] = {
        {"identity is one zero byte", SwfMatrix(), {0x00}},
        {"scale 10.0 without translation", SwfMatrix::Scaled(0xA0000, 0xA0000, 0, 0),
         BitPacker()
             .Bits(1, 1)
             .Bits(21, 5)
             .Bits(0xA0000, 21)
             .Bits(0xA0000, 21)
             .Bits(0, 1)
             .Bits(1, 5)
             .Bits(0, 1)
             .Bits(0, 1)
             .Bytes()},
        {"scale, rotate and negative translation",
         SwfMatrix(Part::Present, 0x10000, -0x8000, Part::Present, 3, -3, -300, 20),
         BitPacker()
             .Bits(1, 1)
             .Bits(18, 5)
             .Bits(0x10000, 18)
             .Bits(-0x8000, 18)
             .Bits(1, 1)
             .Bits(3, 5)
             .Bits(3, 3)
             .Bits(-3, 3)
             .Bits(10, 5)
             .Bits(-300, 10)
             .Bits(20, 10)
             .Bytes()},
        {"translation only", SwfMatrix(Part::Omitted, 0, 0, Part::Omitted, 0, 0, 5, 0),
         BitPacker().Bits(0, 1).Bits(0, 1).Bits(4, 5).Bits(5, 4).Bits(0, 4).Bytes()},
        {"terms beyond what 31 bits hold are clamped, never a 32-bit count in 5 bits",
         SwfMatrix(Part::Present, INT32_MAX, INT32_MIN, Part::Present, 1 << 30, 0, -(1 << 30), 7),
         BitPacker()
             .Bits(1, 1)
             .Bits(31, 5)
             .Bits((1 << 30) - 1, 31)
             .Bits(1 - (1 << 30), 31)
             .Bits(1, 1)
             .Bits(31, 5)
             .Bits((1 << 30) - 1, 31)
             .Bits(0, 31)
             .Bits(31, 5)
             .Bits(1 - (1 << 30), 31)
             .Bits(7, 31)
             .Bytes()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](SwfBuffer& b) { c.matrix.Write(b); }), c.expected) << c.what;
}

TEST(SwfRecordTest, ColorsAndColorTransforms)
{
    EXPECT_EQ(Written([](SwfBuffer& b) { SwfRgb::FromBgr(0x00CCBBAA).Write(b); }), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(Written([](SwfBuffer& b) { SwfRgb::FromAbgr(0x40CCBBAA).Write(b); }), (Bytes{0xAA, 0xBB, 0xCC, 0x40}));

    // Half alpha, no add terms: HasAddTerms 0, HasMultTerms 1, Nbits from 256.
    SwfCxform halfAlpha(SwfCxform::Alpha::With, SwfCxform::Terms{256, 256, 256, 128}, std::nullopt);
    EXPECT_EQ(
        Written([&](SwfBuffer& b) { halfAlpha.Write(b); }),
        BitPacker().Bits(0, 1).Bits(1, 1).Bits(10, 4).Bits(256, 10).Bits(256, 10).Bits(256, 10).Bits(128, 10).Bytes());
    // Add terms only, three of them without alpha; the width covers all.
    SwfCxform tint(SwfCxform::Alpha::Without, std::nullopt, SwfCxform::Terms{-20, 5, 0, 0});
    EXPECT_EQ(Written([&](SwfBuffer& b) { tint.Write(b); }),
              BitPacker().Bits(1, 1).Bits(0, 1).Bits(6, 4).Bits(-20, 6).Bits(5, 6).Bits(0, 6).Bytes());
}

TEST(SwfPlaceObject2Test, WritesPresentFieldsInFlagOrderNameBeforeClipDepth)
{
    SwfPlaceObject2Tag masked(3);
    masked.SetCharacter(7);
    masked.SetName("mask");
    masked.SetClipDepth(9);
    Bytes body{0x62, 3, 0, 7, 0, 'm', 'a', 's', 'k', 0, 9, 0};
    Bytes expected{0xBF, 0x06, static_cast<uint8_t>(body.size()), 0, 0, 0};
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(TagBytes(masked), expected);

    auto parsed = ParsePlaceObject2(body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "mask");
    EXPECT_EQ(parsed->clipDepth, 9);

    SwfPlaceObject2Tag moved(2);
    moved.SetMove(true);
    moved.SetRatio(5);
    moved.SetMatrix(SwfMatrix());
    EXPECT_EQ(TagBytes(moved), (Bytes{0xBF, 0x06, 6, 0, 0, 0, 0x15, 2, 0, 0x00, 5, 0}));

    SwfPlaceObjectTag classic(4, 1, SwfMatrix());
    EXPECT_EQ(TagBytes(classic), (Bytes{0x3F, 0x01, 5, 0, 0, 0, 4, 0, 1, 0, 0x00}));
}

TEST(SwfActionTest, RootCallScriptIsByteExact)
{
    Bytes body = BitPacker()
                     .U8(0x96)
                     .U16(16)
                     .U8(6)
                     .U32(0)
                     .U32(0)
                     .U8(0)
                     .Text("_root")
                     .U8(0)
                     .U8(0x1C)
                     .U8(0x96)
                     .U16(10)
                     .U8(0)
                     .Text("loadNext")
                     .U8(0)
                     .U8(0x52)
                     .U8(0x17)
                     .U8(0x00)
                     .Bytes();
    Bytes expected{0x3F, 0x03, static_cast<uint8_t>(body.size()), 0, 0, 0};
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(TagBytes(*SwfDoActionTag::CallRootMethod("loadNext")), expected);
}

TEST(SwfActionTest, PushBlockStaysWithin256Bytes)
{
    SwfActionPush push;
    EXPECT_TRUE(push.AddString(std::string(250, 'x'))); // 252 item bytes + 2 length bytes = 254
    EXPECT_FALSE(push.AddDouble(1.0));                  // 9 more would pass 256
    EXPECT_TRUE(push.AddString(""));                    // 2 more fit exactly
    Bytes written = Written([&](SwfBuffer& b) { push.Write(b); });
    ASSERT_EQ(written.size(), 1u + 256u);
    EXPECT_EQ(written[1] | (written[2] << 8), 254);

    SwfActionPush number;
    number.AddDouble(1.0); // 0x3FF0000000000000: high word first, each little-endian
    EXPECT_EQ(Written([&](SwfBuffer& b) { number.Write(b); }),
              (Bytes{0x96, 9, 0, 6, 0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0}));
}
