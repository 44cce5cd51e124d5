#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/PackWalker.h"
#include "glimpse/core/RecordView.h"

#include "glimpse/core/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const RecordFrame FRAME{1024, 768, 0x01020304};

TEST(StreamRecordTest, RecordLengthsFollowTheirLayouts)
{
    const Bytes fourPixelBytes{1, 2, 3, 4};
    const Bytes image(10, 0xAB);
    const IndexEntry entries[] = {{0, 36}, {500, 9000}};
    struct Case
    {
        const char* name;
        Bytes record;
        std::size_t length;
    } cases[] = {
        {"1-px Raw bitmap at 32 bpp", MakeBitmapRecord(FRAME, 32, BitmapEncoding::Raw, {0, 0, 1, 1}, fourPixelBytes),
         48},
        {"cursor with 10 image bytes", MakeCursorRecord(FRAME, CursorShape{}, image), 54},
        {"key frame", MakeKeyFrameRecord(FRAME), 28},
        {"frame end", MakeFrameEndRecord(FRAME), 28},
        {"no change", MakeNoChangeRecord(FRAME), 28},
        {"empty index", MakeIndexRecord(800, 600, 0, {}), 44},
        {"index of two", MakeIndexRecord(800, 600, 500, entries), 60},
        {"empty custom event", MakeCustomEventRecord(FRAME, 0, ""), 36},
        {"custom event of 5 bytes", MakeCustomEventRecord(FRAME, 0, "Title"), 41},
        {"connect reply", MakeConnectReplyRecord(true, false), 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.record.size(), c.length);
        EXPECT_EQ(ReadLe32(c.record.data(), 8), c.length);
        EXPECT_TRUE(CRecordView(c.record).IsValid());
    }
}

TEST(StreamRecordTest, BitmapRecordBytesAreExact)
{
    const Bytes data{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const Bytes record = MakeBitmapRecord(FRAME, 16, BitmapEncoding::Hextile, {2, 3, 5, 4}, data);
    const Bytes expected{
        0x01, 0x00, 0x01, 0x00,                         // marker, type 1
        0x00, 0x00, 0x00, 0x00,                         // flags
        0x32, 0x00, 0x00, 0x00,                         // length 50
        0x00, 0x04, 0x00, 0x03,                         // frame 1024 x 768
        0x00, 0x00, 0x00, 0x00,                         // extra
        0x04, 0x03, 0x02, 0x01,                         // time
        0xFF, 0xFF, 0xFF, 0xFF,                         // tail mark
        0x10, 0x00, 0x08, 0x00,                         // 16 bpp, Hextile
        0x02, 0x00, 0x03, 0x00, 0x05, 0x00, 0x04, 0x00, // left, top, right, bottom
        0x11, 0x22, 0x33, 0x44, 0x55, 0x66,             // data
        0x00, 0x00, 0x00, 0x00,                         // reserved
    };
    EXPECT_EQ(record, expected);
}

TEST(StreamRecordTest, CustomEventAndCursorBytesAreExact)
{
    const Bytes event = MakeCustomEventRecord({0, 0, 7}, 0, "ab");
    const Bytes expectedEvent{
        0x01, 0x00, 0x06, 0x00, 0, 0, 0, 0, 38,   0,    0,    0,    0, 0, 0, 0,
        0xFF, 0x6F, 0,    0,    7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, // event type 0
        2,    0,                                                                // text length
        'a',  'b',  0,                                                          // text and its terminating zero
        0,                                                                      // reserved
    };
    EXPECT_EQ(event, expectedEvent);

    CursorShape shape;
    shape.cursorId = 0x10203040;
    shape.flags = CURSOR_FLAG_COLOUR | 0x02;
    shape.width = 32;
    shape.height = 16;
    shape.x = -3;
    shape.y = 2;
    const Bytes cursor = MakeCursorRecord({0, 0, 0}, shape, Bytes{0x78, 0x9C});
    const Bytes expectedBody{0x40, 0x30, 0x20, 0x10, 0x0A, 0x00, 32, 0, 16, 0, 0xFD, 0xFF, 2, 0, 0x78, 0x9C, 0, 0};
    ASSERT_EQ(cursor.size(), 28 + expectedBody.size());
    EXPECT_EQ(Bytes(cursor.begin() + 28, cursor.end()), expectedBody);
}

TEST(StreamRecordTest, HeaderMarksDependOnTheType)
{
    struct Case
    {
        Bytes record;
        StreamRecordType type;
        std::uint32_t extra;
        std::uint32_t tailMark;
        bool keepsFrame;
    } cases[] = {
        {MakeBitmapRecord(FRAME, 8, BitmapEncoding::Raw, {0, 0, 1, 1}, Bytes{9}), StreamRecordType::Bitmap, 0,
         TAIL_MARK_BITMAP, true},
        {MakeCursorRecord(FRAME, CursorShape{}, {}), StreamRecordType::Cursor, RECORD_EXTRA_MARK, TAIL_MARK_EVENT,
         true},
        {MakeKeyFrameRecord(FRAME), StreamRecordType::KeyFrame, 0, TAIL_MARK_EVENT, true},
        {MakeFrameEndRecord(FRAME), StreamRecordType::FrameEnd, 0, TAIL_MARK_EVENT, true},
        {MakeNoChangeRecord(FRAME), StreamRecordType::NoChange, RECORD_EXTRA_MARK, TAIL_MARK_EVENT, true},
        {MakeCustomEventRecord(FRAME, 3, "x"), StreamRecordType::CustomEvent, RECORD_EXTRA_MARK, TAIL_MARK_EVENT, true},
        {MakeIndexRecord(FRAME.width, FRAME.height, FRAME.timeMs, {}), StreamRecordType::Index, 0, 0, true},
        {MakeConnectReplyRecord(true, true), StreamRecordType::ConnectReply, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const StreamRecordHeader header = ReadRecordHeader(c.record.data());
        EXPECT_EQ(header.marker, 1);
        EXPECT_EQ(header.type, static_cast<std::uint16_t>(c.type));
        EXPECT_EQ(header.flags, 0u);
        EXPECT_EQ(header.extra, c.extra);
        EXPECT_EQ(header.tailMark, c.tailMark);
        EXPECT_EQ(header.frameWidth, c.keepsFrame ? FRAME.width : 0);
        EXPECT_EQ(header.frameHeight, c.keepsFrame ? FRAME.height : 0);
        EXPECT_EQ(header.timeMs, c.keepsFrame ? FRAME.timeMs : 0);
    }
}

TEST(StreamRecordTest, EveryTypeReadsBackThroughTheView)
{
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes bitmapRecord = MakeBitmapRecord(FRAME, 32, BitmapEncoding::ZlibStream, {10, 20, 12, 21}, data);
    const auto bitmap = CRecordView(bitmapRecord).Bitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitsPerPixel, 32);
    EXPECT_EQ(bitmap->encoding, 4);
    EXPECT_EQ(bitmap->left, 10);
    EXPECT_EQ(bitmap->top, 20);
    EXPECT_EQ(bitmap->right, 12);
    EXPECT_EQ(bitmap->bottom, 21);
    EXPECT_EQ(Bytes(bitmap->data.begin(), bitmap->data.end()), data);

    CursorShape shape{77, CURSOR_FLAG_HIDDEN, 32, 32, -5, -6};
    const Bytes cursorRecord = MakeCursorRecord(FRAME, shape, data);
    const auto cursor = CRecordView(cursorRecord).Cursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->shape.cursorId, 77u);
    EXPECT_EQ(cursor->shape.flags, CURSOR_FLAG_HIDDEN);
    EXPECT_EQ(cursor->shape.width, 32);
    EXPECT_EQ(cursor->shape.x, -5);
    EXPECT_EQ(cursor->shape.y, -6);
    EXPECT_EQ(Bytes(cursor->compressedImage.begin(), cursor->compressedImage.end()), data);

    const IndexEntry entries[] = {{0, 36}, {4000, 123456}, {9000, 0xFFFFFFF0}};
    const Bytes indexRecord = MakeIndexRecord(640, 480, 9500, entries);
    const CRecordView indexView(indexRecord);
    const auto index = indexView.Index();
    ASSERT_TRUE(index);
    EXPECT_EQ(indexView.Header().timeMs, 9500u);
    EXPECT_EQ(index->durationMs, 9500u);
    ASSERT_EQ(index->count, 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(index->Entry(i), entries[i]);

    const std::string title = "\xD6\xD0\xCE\xC4 title"; // GB18030 bytes pass unchanged
    const Bytes eventRecord = MakeCustomEventRecord(FRAME, 0, title);
    const auto event = CRecordView(eventRecord).CustomEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventType, 0u);
    EXPECT_EQ(event->text, title);

    for (bool offered : {false, true}) {
        for (bool accepted : {false, true}) {
            const auto reply = CRecordView(MakeConnectReplyRecord(offered, accepted)).ConnectReply();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->controlOffered, offered);
            EXPECT_EQ(reply->passwordAccepted, accepted);
        }
    }

    for (const Bytes& headerOnly : {MakeKeyFrameRecord(FRAME), MakeFrameEndRecord(FRAME), MakeNoChangeRecord(FRAME)}) {
        const CRecordView view(headerOnly);
        EXPECT_TRUE(view.IsValid());
        EXPECT_FALSE(view.Bitmap());
        EXPECT_EQ(view.Header().frameWidth, FRAME.width);
    }
}

TEST(StreamRecordTest, ViewRejectsRecordsThatDoNotFit)
{
    const Bytes bitmap = MakeBitmapRecord(FRAME, 8, BitmapEncoding::Raw, {0, 0, 2, 1}, Bytes{1, 2});
    auto withLength = [](Bytes record, std::uint32_t length) {
        WriteLe32(record.data(), 8, length);
        return record;
    };
    auto with16 = [](Bytes record, std::size_t offset, std::uint16_t value) {
        WriteLe16(record.data(), offset, value);
        return record;
    };
    auto with32 = [](Bytes record, std::size_t offset, std::uint32_t value) {
        WriteLe32(record.data(), offset, value);
        return record;
    };
    const Bytes index = MakeIndexRecord(1, 1, 0, {});
    const Bytes event = MakeCustomEventRecord(FRAME, 0, "abc");
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"shorter than a header", Bytes(bitmap.begin(), bitmap.begin() + 27)},
        {"length below 28", withLength(MakeKeyFrameRecord(FRAME), 27)},
        {"length 4", withLength(MakeKeyFrameRecord(FRAME), 4)},
        {"length beyond the available bytes", withLength(bitmap, static_cast<std::uint32_t>(bitmap.size() + 1))},
        {"truncated by one byte", Bytes(bitmap.begin(), bitmap.end() - 1)},
        {"marker 0", with16(bitmap, 0, 0)},
        {"marker 0x0101", with16(bitmap, 0, 0x0101)},
        {"bitmap below 44", with16(withLength(MakeKeyFrameRecord(FRAME), 28), 2, 1)},
        {"cursor below 44", with16(withLength(Bytes(43, 0), 43), 2, 2)},
        {"custom event text past the record", with16(event, 32, 4)},
        {"custom event below 36", with16(withLength(Bytes(35, 0), 35), 2, 6)},
        {"index count past the record", with32(index, 32, 1)},
        {"index count that overflows", with32(index, 32, 0xFFFFFFFF)},
        {"connect reply of 40 bytes", withLength(Bytes(40, 0), 40)},
    };
    // Give the two hand-made records a marker.
    WriteLe16(cases[8].bytes.data(), 0, 1);
    WriteLe16(cases[10].bytes.data(), 0, 1);
    WriteLe16(cases[13].bytes.data(), 0, 1);
    WriteLe16(cases[13].bytes.data(), 2, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRecordView view(c.bytes);
        EXPECT_FALSE(view.IsValid());
        EXPECT_TRUE(view.Bytes().empty());
        EXPECT_FALSE(view.Bitmap());
        EXPECT_FALSE(view.Cursor());
        EXPECT_FALSE(view.CustomEvent());
        EXPECT_FALSE(view.Index());
        EXPECT_FALSE(view.ConnectReply());
    }
}

TEST(StreamRecordTest, ViewFramesOneRecordOfALongerBuffer)
{
    Bytes stream = MakeCustomEventRecord(FRAME, 0, "one");
    const Bytes second = MakeNoChangeRecord(FRAME);
    stream.insert(stream.end(), second.begin(), second.end());
    const CRecordView first(stream);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.Bytes().size(), 39u);
    const CRecordView next(std::span<const std::uint8_t>(stream).subspan(first.Length()));
    ASSERT_TRUE(next.IsValid());
    EXPECT_EQ(next.Type(), static_cast<std::uint16_t>(StreamRecordType::NoChange));
}

std::vector<Bytes> WalkPack(const Bytes& pack)
{
    std::vector<Bytes> records;
    CPackWalker walker(pack);
    while (auto record = walker.Next())
        records.emplace_back(record->begin(), record->end());
    return records;
}

TEST(StreamRecordTest, PackWalkerYieldsTheRecordsBeforeTheZeroFill)
{
    const Bytes bitmap = MakeBitmapRecord(FRAME, 8, BitmapEncoding::Raw, {0, 0, 3, 1}, Bytes{1, 2, 3});
    const Bytes end = MakeFrameEndRecord(FRAME);

    const std::span<const std::uint8_t> one[] = {bitmap};
    const Bytes single = MakePackRecord(512, one);
    ASSERT_EQ(single.size(), 512u);
    EXPECT_EQ(ReadLe16(single.data(), 2), 7);
    EXPECT_EQ(WalkPack(single), std::vector<Bytes>{bitmap});

    const std::span<const std::uint8_t> two[] = {bitmap, end};
    EXPECT_EQ(WalkPack(MakePackRecord(512, two)), (std::vector<Bytes>{bitmap, end}));

    // Exactly full: the walk ends at the block's end.
    const Bytes full = MakePackRecord(static_cast<std::uint32_t>(28 + bitmap.size() + end.size()), two);
    EXPECT_EQ(WalkPack(full), (std::vector<Bytes>{bitmap, end}));

    // Records that do not fit are refused, not cut.
    EXPECT_TRUE(MakePackRecord(static_cast<std::uint32_t>(28 + bitmap.size() + end.size() - 1), two).empty());
}

TEST(StreamRecordTest, PackWalkerStopsAtAnUnframedInnerRecord)
{
    const Bytes end = MakeFrameEndRecord(FRAME);
    const std::span<const std::uint8_t> records[] = {end, end};
    const Bytes pack = MakePackRecord(256, records);
    const std::size_t second = 28 + end.size();

    struct Case
    {
        const char* name;
        std::size_t offset;
        std::uint32_t length;
    } cases[] = {
        {"inner length 4", second + 8, 4},
        {"inner length 27", second + 8, 27},
        {"inner record past the block", second + 8, 256},
        {"inner marker 2", second, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = pack;
        if (c.offset == second)
            WriteLe16(damaged.data(), c.offset, static_cast<std::uint16_t>(c.length));
        else
            WriteLe32(damaged.data(), c.offset, c.length);
        EXPECT_EQ(WalkPack(damaged), std::vector<Bytes>{end});
    }

    // A pack that claims more bytes than there are yields nothing at all.
    EXPECT_TRUE(WalkPack(Bytes(pack.begin(), pack.end() - 1)).empty());
    // So does a record of another type.
    EXPECT_TRUE(WalkPack(MakeFrameEndRecord(FRAME)).empty());
}

} // namespace
