#include "glimpse/core/SizeTransformer.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/PictureScaler.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ThreadBuffer.h"

#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/GateRender.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using PixelFunction = std::function<std::uint32_t(int x, int y)>; // 0x00RRGGBB

Bytes RawRecord(int frameWidth, int frameHeight, const ScreenRect& rect, const PixelFunction& pixel)
{
    Bytes data;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t value = pixel(x, y);
            for (int i = 0; i < 4; ++i)
                data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    const RecordFrame frame{static_cast<std::uint16_t>(frameWidth), static_cast<std::uint16_t>(frameHeight), 500};
    return MakeBitmapRecord(frame, 32, BitmapEncoding::Raw, rect, data);
}

Bytes FullFrame(int width, int height, const PixelFunction& pixel)
{
    return RawRecord(width, height, {0, 0, width, height}, pixel);
}

PixelFunction Solid(std::uint32_t colour)
{
    return [colour](int, int) { return colour; };
}

// A smooth but busy picture, so scaling errors show.
std::uint32_t Busy(int x, int y)
{
    const auto red = static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF);
    const auto green = static_cast<std::uint32_t>((x * x + y * 11) & 0xFF);
    const auto blue = static_cast<std::uint32_t>(((x ^ y) * 5) & 0xFF);
    return red << 16 | green << 8 | blue;
}

// An RGB555 picture of the output size that the output records are decoded
// into.
struct OutputPicture
{
    OutputPicture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 2) {}

    bool Decode(const Bytes& record) { return codec.DecodeRect(record, bytes, PixelSwap::None); }
    std::uint16_t Pixel(int x, int y) const
    {
        return ReadLe16(bytes.data(), (static_cast<std::size_t>(y) * width + x) * 2);
    }

    int width;
    int height;
    Bytes bytes;
    CFrameCodec codec;
};

// Source -> size transformer -> collecting render.
struct TransformerGraph
{
    TransformerGraph(int destWidth, int destHeight) : transformer(destWidth, destHeight)
    {
        source.SetOwner(&owner);
        source.AddRender(&transformer);
        source.AddRender(&collect);
        collect.Init();
        EXPECT_EQ(transformer.Init(), 1);
    }

    Bytes Send(const Bytes& record)
    {
        source.DeliverRecord(record);
        return collect.Records().back();
    }

    FakeOwner owner;
    ScriptSource source;
    CSizeTransformer transformer;
    CollectRender collect;
};

BitmapRecordFields BitmapOf(const Bytes& record)
{
    const auto fields = CRecordView(record).Bitmap();
    EXPECT_TRUE(fields.has_value());
    return fields.value_or(BitmapRecordFields{});
}

ScreenRect RectOf(const BitmapRecordFields& fields)
{
    return {fields.left, fields.top, fields.right, fields.bottom};
}

using SizeTransformerTest = RecordLeakCheck;

TEST_F(SizeTransformerTest, RecordsThatNeedNoScalingPassUnchanged)
{
    CursorShape shape;
    shape.x = 5;
    const Bytes image{9, 9};
    Bytes unscaled = FullFrame(64, 48, Solid(0x123456));
    WriteLe32(unscaled.data(), 4, BITMAP_FLAG_UNSCALED);
    const struct
    {
        const char* name;
        Bytes record;
    } cases[] = {
        {"bitmap of the output size", FullFrame(320, 200, Solid(0xFF0000))},
        {"cursor of the output size", MakeCursorRecord({320, 200, 1}, shape, image)},
        {"key frame of the output size", MakeKeyFrameRecord({320, 200, 1})},
        {"bitmap flagged unscaled", unscaled},
        {"frame size 0", MakeKeyFrameRecord({0, 0, 1})},
        {"frame wider than 8192", MakeNoChangeRecord({9000, 100, 1})},
        {"pack record (frame size 0)", MakePackRecord(100, {})},
        {"shorter than a header", Bytes{1, 0, 1, 0}},
    };
    TransformerGraph graph(320, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graph.Send(c.record), c.record);
    }
}

TEST_F(SizeTransformerTest, ScaledRectangleFormula)
{
    const float thirds = 1280.0f / 1920.0f;
    const float half = 0.5f;
    const struct
    {
        ScreenRect rect;
        float scaleX;
        float scaleY;
        int destWidth;
        int destHeight;
        ScreenRect scaled;
    } cases[] = {
        {{0, 0, 64, 64}, thirds, thirds, 1280, 720, {0, 0, 44, 44}},                   // left and top edge: 0
        {{1, 3, 2, 4}, half, half, 960, 540, {0, 0, 3, 4}},                            // margin clamped at 0
        {{64, 64, 128, 128}, thirds, thirds, 1280, 720, {40, 40, 87, 87}},             // inside
        {{1856, 1024, 1920, 1080}, thirds, thirds, 1280, 720, {1235, 680, 1280, 720}}, // right and bottom clamped
        {{100, 100, 100, 100}, 2.0f, 2.0f, 400, 400, {198, 198, 202, 202}},            // empty source: margins only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom);
        EXPECT_EQ(CSizeTransformer::ScaledRect(c.rect, c.scaleX, c.scaleY, c.destWidth, c.destHeight), c.scaled);
    }

    // The output records carry that rectangle.
    TransformerGraph graph(1280, 720);
    const ScreenRect tile{1856, 1024, 1920, 1080};
    const Bytes output = graph.Send(RawRecord(1920, 1080, tile, Busy));
    EXPECT_EQ(RectOf(BitmapOf(output)), (ScreenRect{1235, 680, 1280, 720}));
}

TEST_F(SizeTransformerTest, SolidColoursStayExact)
{
    const struct
    {
        std::uint32_t colour;
        std::uint16_t rgb555;
    } colours[] = {{0x00FF0000, 0x7C00}, {0x0000FF00, 0x03E0}, {0x000000FF, 0x001F},
                   {0x00FFFFFF, 0x7FFF}, {0x00000000, 0x0000}, {0x00808080, 0x4210}};
    const struct
    {
        const char* name;
        int sourceWidth, sourceHeight, destWidth, destHeight;
    } sizes[] = {
        {"shrink", 300, 200, 200, 100},
        {"enlarge", 100, 50, 250, 120},
        {"odd output width", 200, 100, 101, 77},
        {"shrink one axis, enlarge the other", 300, 40, 101, 90},
    };
    for (const auto& size : sizes) {
        for (const auto& colour : colours) {
            SCOPED_TRACE(testing::Message() << size.name << ", colour " << std::hex << colour.colour);
            TransformerGraph graph(size.destWidth, size.destHeight);
            const Bytes output = graph.Send(FullFrame(size.sourceWidth, size.sourceHeight, Solid(colour.colour)));
            const BitmapRecordFields fields = BitmapOf(output);
            EXPECT_EQ(RectOf(fields), (ScreenRect{0, 0, size.destWidth, size.destHeight}));
            EXPECT_EQ(fields.bitsPerPixel, 16);
            EXPECT_EQ(fields.encoding, static_cast<std::uint16_t>(BitmapEncoding::Zlib));
            OutputPicture picture(size.destWidth, size.destHeight);
            ASSERT_TRUE(picture.Decode(output));
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    ASSERT_EQ(picture.Pixel(x, y), colour.rgb555) << x << "," << y;
        }
    }
}

TEST_F(SizeTransformerTest, AnOddOutputWidthGivesAnUndistortedPicture)
{
    TransformerGraph graph(101, 50);
    const Bytes output = graph.Send(FullFrame(200, 100, [](int x, int) { return x < 100 ? 0xFF0000u : 0x0000FFu; }));
    OutputPicture picture(101, 50);
    ASSERT_TRUE(picture.Decode(output));
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 101; ++x) {
            ASSERT_EQ(picture.Pixel(x, y), picture.Pixel(x, 0)) << "row " << y << " is sheared at " << x;
            if (x <= 48) {
                ASSERT_EQ(picture.Pixel(x, y), 0x7C00) << x;
            }
            if (x >= 52) {
                ASSERT_EQ(picture.Pixel(x, y), 0x001F) << x;
            }
        }
    }
}

TEST_F(SizeTransformerTest, TilesGiveTheSamePixelsAsScalingTheWholeFrame)
{
    const struct
    {
        int sourceWidth, sourceHeight, destWidth, destHeight;
    } sizes[] = {{300, 200, 200, 133}, {300, 200, 451, 310}, {130, 70, 129, 150}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.sourceWidth << "x" << size.sourceHeight << " to " << size.destWidth
                                        << "x" << size.destHeight);
        std::vector<std::uint32_t> sourcePixels;
        for (int y = 0; y < size.sourceHeight; ++y)
            for (int x = 0; x < size.sourceWidth; ++x)
                sourcePixels.push_back(0xFF000000 | Busy(x, y));
        const Rgb32Image source{sourcePixels.data(), size.sourceWidth, size.sourceHeight, size.sourceWidth};
        CPictureScaler scaler;
        ASSERT_TRUE(scaler.Configure(size.sourceWidth, size.sourceHeight, size.destWidth, size.destHeight));
        Bytes whole(static_cast<std::size_t>(size.destWidth) * size.destHeight * 2);
        ASSERT_TRUE(scaler.ScaleRect(source, {0, 0, size.destWidth, size.destHeight}, whole.data()));

        // Any rectangle on its own equals that part of the whole.
        const ScreenRect part{size.destWidth / 3, size.destHeight / 4, size.destWidth - 5, size.destHeight / 2};
        Bytes partBytes(static_cast<std::size_t>(part.Width()) * part.Height() * 2);
        ASSERT_TRUE(scaler.ScaleRect(source, part, partBytes.data()));
        for (int y = 0; y < part.Height(); ++y)
            for (int x = 0; x < part.Width(); ++x)
                ASSERT_EQ(ReadLe16(partBytes.data(), (y * part.Width() + x) * 2),
                          ReadLe16(whole.data(), ((part.top + y) * size.destWidth + part.left + x) * 2));

        // The frame sent as 64 x 64 tiles ends as the whole frame scaled.
        TransformerGraph graph(size.destWidth, size.destHeight);
        OutputPicture picture(size.destWidth, size.destHeight);
        for (int top = 0; top < size.sourceHeight; top += 64) {
            for (int left = 0; left < size.sourceWidth; left += 64) {
                const ScreenRect tile{left, top, std::min(left + 64, size.sourceWidth),
                                      std::min(top + 64, size.sourceHeight)};
                ASSERT_TRUE(picture.Decode(graph.Send(RawRecord(size.sourceWidth, size.sourceHeight, tile, Busy))));
            }
        }
        EXPECT_EQ(picture.bytes, whole);
    }
}

TEST_F(SizeTransformerTest, OtherRecordsCarryTheOutputSizeAndCursorsAScaledPosition)
{
    TransformerGraph graph(320, 240);
    const RecordFrame source{640, 480, 77};
    const Bytes others[] = {MakeKeyFrameRecord(source), MakeFrameEndRecord(source), MakeNoChangeRecord(source),
                            MakeCustomEventRecord(source, 4, "title")};
    for (const Bytes& record : others) {
        const Bytes output = graph.Send(record);
        Bytes expected = record;
        WriteLe16(expected.data(), 12, 320);
        WriteLe16(expected.data(), 14, 240);
        EXPECT_EQ(output, expected);
    }

    const struct
    {
        std::int16_t x, y, scaledX, scaledY;
    } cursors[] = {
        {100, 50, 50, 25}, {-10, -7, -5, -3}, {-1, 1, 0, 0}, {639, 479, 319, 239}, {32767, -32768, 16383, -16384}};
    const Bytes image{1, 2, 3, 4, 5};
    for (const auto& c : cursors) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CursorShape shape;
        shape.cursorId = 42;
        shape.flags = 0x12;
        shape.width = 32;
        shape.height = 32;
        shape.x = c.x;
        shape.y = c.y;
        const Bytes output = graph.Send(MakeCursorRecord(source, shape, image));
        const CRecordView view(output);
        const auto fields = view.Cursor();
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(view.Header().frameWidth, 320);
        EXPECT_EQ(view.Header().frameHeight, 240);
        EXPECT_EQ(fields->shape.x, c.scaledX);
        EXPECT_EQ(fields->shape.y, c.scaledY);
        EXPECT_EQ(fields->shape.cursorId, 42u);
        EXPECT_EQ(fields->shape.flags, 0x12);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), fields->compressedImage.begin()));
    }
}

TEST_F(SizeTransformerTest, OutputSizesUpTo8192AreAccepted)
{
    const struct
    {
        std::int32_t width, height;
        bool starts;
    } cases[] = {{2560, 1440, true}, {8192, 8192, true}, {8193, 10, false}, {10, 8193, false},
                 {0, 10, false},     {10, 0, false},     {-1, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        FakeOwner owner;
        ScriptSource source;
        source.SetOwner(&owner);
        CSizeTransformer transformer(c.width, c.height);
        source.AddRender(&transformer);
        EXPECT_EQ(transformer.Init() != 0, c.starts);
        EXPECT_EQ(owner.LastError(), c.starts ? "" : "启动失败");
    }

    // 2560 x 1440 at 2 bytes a pixel is more than the 6 MiB that a fixed
    // buffer would hold.
    TransformerGraph graph(2560, 1440);
    const Bytes output = graph.Send(FullFrame(1280, 720, Solid(0x00FF0000)));
    EXPECT_EQ(RectOf(BitmapOf(output)), (ScreenRect{0, 0, 2560, 1440}));
    OutputPicture picture(2560, 1440);
    ASSERT_TRUE(picture.Decode(output));
    EXPECT_EQ(picture.Pixel(0, 0), 0x7C00);
    EXPECT_EQ(picture.Pixel(2559, 1439), 0x7C00);
}

TEST_F(SizeTransformerTest, RecordsThatLieAreReplacedWithinTheOutput)
{
    TransformerGraph graph(100, 50);
    graph.Send(FullFrame(200, 100, Solid(0x00FF0000)));

    Bytes garbage{1, 2, 3, 4, 5, 6, 7, 8};
    const RecordFrame frame{200, 100, 9};
    Bytes lengthTooLong = MakeBitmapRecord(frame, 32, BitmapEncoding::Raw, {0, 0, 1, 1}, Bytes{1, 2, 3, 4});
    WriteLe32(lengthTooLong.data(), 8, 5000);
    const struct
    {
        const char* name;
        Bytes record;
        ScreenRect scaled; // empty: the frame size alone is replaced
    } cases[] = {
        {"rectangle beyond the frame",
         MakeBitmapRecord(frame, 32, BitmapEncoding::Raw, {150, 50, 60000, 60000}, garbage),
         {73, 23, 100, 50}},
        {"right left of left",
         MakeBitmapRecord(frame, 32, BitmapEncoding::Raw, {180, 10, 20, 90}, garbage),
         {88, 3, 92, 47}},
        {"data that does not decode",
         MakeBitmapRecord(frame, 32, BitmapEncoding::Zlib, {0, 0, 10, 10}, garbage),
         {0, 0, 7, 7}},
        {"hextile that runs off its data",
         MakeBitmapRecord(frame, 16, BitmapEncoding::Hextile, {0, 0, 64, 64}, garbage),
         {0, 0, 34, 34}},
        {"unknown encoding",
         MakeBitmapRecord(frame, 32, static_cast<BitmapEncoding>(99), {10, 10, 20, 20}, garbage),
         {3, 3, 12, 12}},
        {"length beyond the bytes", lengthTooLong, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes output = graph.Send(c.record);
        const StreamRecordHeader header = ReadRecordHeader(output.data());
        EXPECT_EQ(header.frameWidth, 100);
        EXPECT_EQ(header.frameHeight, 50);
        if (c.scaled.IsEmpty()) {
            Bytes expected = c.record;
            WriteLe16(expected.data(), 12, 100);
            WriteLe16(expected.data(), 14, 50);
            EXPECT_EQ(output, expected);
            continue;
        }
        EXPECT_EQ(RectOf(BitmapOf(output)), c.scaled);
        OutputPicture picture(100, 50);
        ASSERT_TRUE(picture.Decode(output));
        EXPECT_EQ(picture.Pixel(c.scaled.left, c.scaled.top), 0x7C00) << "the picture as it stands";
    }
}

// Waits in its first Receive until the gate has a record in hand.
class WaitRender : public CollectRender
{
public:
    explicit WaitRender(std::shared_future<void> entered) : m_entered(std::move(entered)) {}
    int Receive(CStreamBuffer*) override
    {
        EXPECT_EQ(m_entered.wait_for(5s), std::future_status::ready);
        return 0;
    }

private:
    std::shared_future<void> m_entered;
};

TEST_F(SizeTransformerTest, ARecordReplacedWhileAThreadBufferAheadHoldsItStaysReadable)
{
    // source -> [thread buffer -> gate], waiter, size transformer, collect.
    // The thread buffer's worker reads record 1 in the gate while the
    // transformer replaces it, and record 2 waits in the queue meanwhile.
    ScriptSource source;
    GateRender gate;
    CThreadBuffer buffer(0);
    WaitRender waiter(gate.Entered());
    CSizeTransformer transformer(100, 50);
    CollectRender collect;
    source.AddRender(&buffer);
    source.AddRender(&waiter);
    source.AddRender(&transformer);
    source.AddRender(&collect);
    buffer.AddRender(&gate);
    for (CRender* render : std::initializer_list<CRender*>{&gate, &waiter, &transformer, &collect})
        ASSERT_EQ(render->Init(), 1);
    ASSERT_EQ(buffer.Init(), 1);

    const Bytes first = FullFrame(200, 100, Solid(0x00FF0000));
    const Bytes second = RawRecord(200, 100, {0, 0, 50, 50}, Solid(0x000000FF));
    source.DeliverAll({first, second});
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return gate.Seen().size() == 2; }, 5s));
    buffer.Close();

    const auto seen = gate.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], first) << "the bytes taken before the replacement stay readable";
    EXPECT_EQ(ReadRecordHeader(seen[1].data()).frameWidth, 100) << "a holder read later has the new record";
    const auto after = collect.Records();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(seen[1], after[1]);
}

} // namespace
