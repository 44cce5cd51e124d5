#include "glimpse/capture/ScreenSurface.h"
#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/tests/support/CollectHost.h"
#include "glimpse/capture/tests/support/FakeScreenBackend.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"

#include "framework/system/HeapText.h"
#include "framework/system/TextCodec.h"
#include "framework/window/flarebox/Flarebox.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat FORMAT_32{32, 32, 1, 1, 255, 255, 255, 16, 8, 0};
constexpr PixelFormat FORMAT_16{16, 16, 1, 1, 31, 63, 31, 11, 5, 0};
constexpr PixelFormat FORMAT_8{8, 8, 1, 1, 7, 7, 3, 0, 3, 6};

// A surface on a fake screen, with its records collected.
class SurfaceTest : public ::testing::Test
{
protected:
    explicit SurfaceTest(int width = 150, int height = 100, const PixelFormat& format = FORMAT_32)
        : m_backend(width, height, format)
    {
    }

    void TearDown() override
    {
        m_surface.Close();
        EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
    }

    bool Open(SSurfaceSettings settings = {}) { return m_surface.Open(settings); }

    // Reads and compares the whole screen, so the previous frame equals it.
    void Settle()
    {
        CRegion ignored;
        ASSERT_TRUE(m_surface.ReadRect(m_surface.ScreenRectangle()));
        m_surface.CompareRect(ignored, m_surface.ScreenRectangle());
    }

    ScreenRectList Changed(const ScreenRect& candidate)
    {
        CRegion region;
        EXPECT_TRUE(m_surface.ReadRect(candidate));
        m_surface.CompareRect(region, candidate);
        ScreenRectList rects;
        region.GetRects(rects);
        return rects;
    }

    CFakeScreenBackend m_backend;
    CFrameCodec m_codec;
    CCollectHost m_host;
    CCustomEvents m_events{CMonotonicClock::Instance()};
    CScreenSurface m_surface{m_backend, m_codec, m_host, m_events};
};

TEST_F(SurfaceTest, OpenFailuresLeaveTheirTextAndNothingOpen)
{
    struct Case
    {
        const char* name;
        EScreenOpen backendResult;
        PixelFormat format;
        int colourDepth;
        const char* text;
    };
    const Case cases[] = {
        {"palette display", EScreenOpen::Palette, FORMAT_32, 0, ""},
        {"no display", EScreenOpen::NoDisplay, FORMAT_32, 0, ""},
        {"unknown true-colour layout", EScreenOpen::UnknownLayout, FORMAT_32, 0, "颜色格式错误"},
        {"24 bits a pixel", EScreenOpen::Opened, PixelFormat{24, 24, 1, 1, 255, 255, 255, 16, 8, 0}, 0, "颜色格式错误"},
        {"unsupported colour depth", EScreenOpen::Opened, FORMAT_32, 12, ""},
    };
    for (const Case& c : cases) {
        m_host.lastError.clear();
        m_backend.openResult = c.backendResult;
        m_backend.format = c.format;
        SSurfaceSettings settings;
        settings.colourDepth = c.colourDepth;
        EXPECT_FALSE(Open(settings)) << c.name;
        EXPECT_EQ(m_host.lastError, c.text) << c.name;
        EXPECT_FALSE(m_surface.IsOpen()) << c.name;
        EXPECT_FALSE(m_backend.open) << c.name;
        EXPECT_EQ(m_surface.Sink(), nullptr) << c.name;
    }
}

TEST_F(SurfaceTest, OpensWithSinkTimerAndOutputDepth)
{
    struct Case
    {
        int requested;
        int screenBits;
        int settled;
    };
    const Case cases[] = {{0, 32, 32}, {24, 32, 32}, {16, 32, 16}, {8, 32, 8}, {32, 16, 16}, {0, 16, 16}};
    for (const Case& c : cases) {
        m_backend.format = c.screenBits == 32 ? FORMAT_32 : FORMAT_16;
        m_backend.pixels.assign(static_cast<std::size_t>(150 * 100 * c.screenBits / 8), 0);
        SSurfaceSettings settings;
        settings.colourDepth = c.requested;
        settings.frameIntervalMs = 5;
        ASSERT_TRUE(Open(settings)) << c.requested;
        EXPECT_EQ(m_surface.ColourDepth(), c.settled) << c.requested;
    }
    EXPECT_GT(m_backend.screenSaverResets, 0);
    EXPECT_EQ(m_surface.ScreenRectangle(), (ScreenRect{0, 0, 150, 100}));
    EXPECT_EQ(m_surface.CaptureRect(), m_surface.ScreenRectangle());
    // No display in this test: the hook cannot be installed, and that stays
    // known for the life of the surface.
    EXPECT_TRUE(m_surface.HookFailed());
    EXPECT_FALSE(m_surface.HookInstalled());

    // The frame timer (id 1) wakes the sink.
    CCaptureSink* sink = m_surface.Sink();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(sink->Wait(2000));
    MSG msg;
    ASSERT_TRUE(sink->Peek(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, CCaptureSink::FRAME_TIMER_ID);
}

TEST_F(SurfaceTest, DisplayChangesArriveAsMessagesOfTheSink)
{
    ASSERT_TRUE(Open());
    CCaptureSink* sink = m_surface.Sink();
    m_backend.displayChanged = true;
    MSG msg;
    ASSERT_TRUE(sink->Peek(msg));
    EXPECT_EQ(msg.message, WM_DISPLAYCHANGE);
    EXPECT_FALSE(sink->TakeDisplayChanged());
    sink->Dispatch(msg);
    EXPECT_TRUE(sink->TakeDisplayChanged());
    EXPECT_FALSE(sink->TakeDisplayChanged());
}

TEST_F(SurfaceTest, HookMessagesAreShiftedToTheScreen)
{
    // The primary monitor starts at (1920, -30) of the X root window.
    m_backend.originX = 1920;
    m_backend.originY = -30;
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_surface.HookDrawRect(FlareboxPackPoint(1930, -20), static_cast<LPARAM>(FlareboxPackPoint(2000, 40))),
              (ScreenRect{10, 10, 80, 70}));
    const SPointerState pointer = m_surface.HookMouse(0x05, static_cast<LPARAM>(FlareboxPackPoint(1900, 0)));
    EXPECT_EQ(pointer.x, -20);
    EXPECT_EQ(pointer.y, 30);
    EXPECT_EQ(pointer.buttons, 0x05u);
}

TEST_F(SurfaceTest, OneChangedPixelGivesOneBlockClippedToTheCandidate)
{
    ASSERT_TRUE(Open());
    Settle();
    EXPECT_TRUE(Changed({0, 0, 150, 100}).empty());

    struct Case
    {
        int x;
        int y;
        ScreenRect candidate;
        ScreenRect block;
    };
    const Case cases[] = {
        {40, 45, {0, 0, 150, 100}, {32, 32, 64, 64}},
        // Blocks start at the candidate's top left; the last ones are cut.
        {50, 40, {10, 5, 90, 60}, {42, 37, 74, 60}},
        {145, 98, {0, 0, 150, 100}, {128, 96, 150, 100}},
    };
    for (const Case& c : cases) {
        m_backend.SetPixel(c.x, c.y, 0x00FF8040);
        EXPECT_EQ(Changed(c.candidate), ScreenRectList{c.block}) << c.x << "," << c.y;
        // The previous frame has taken the change.
        EXPECT_TRUE(Changed(c.candidate).empty()) << c.x << "," << c.y;
    }
}

TEST_F(SurfaceTest, AChangedBlockTakesEveryRowFromTheFirstDifferenceDown)
{
    ASSERT_TRUE(Open());
    Settle();
    // Two changes in one block: the first differing row ends the comparison,
    // and the rows below it (the second change) are copied too.
    m_backend.SetPixel(3, 5, 0x00123456);
    m_backend.SetPixel(20, 25, 0x00654321);
    EXPECT_EQ(Changed({0, 0, 150, 100}), ScreenRectList{(ScreenRect{0, 0, 32, 32})});
    EXPECT_TRUE(Changed({0, 0, 150, 100}).empty());
}

TEST_F(SurfaceTest, BlocksOfOneBandDifferingInDifferentRowsAreEachFound)
{
    ASSERT_TRUE(Open());
    Settle();
    // One band of 32 rows: blocks 0, 2 and the cut last one (128 .. 150)
    // differ first in different rows, block 0 twice; blocks 1 and 3 not.
    m_backend.SetPixel(5, 10, 0x00111111);
    m_backend.SetPixel(6, 25, 0x00222222);
    m_backend.SetPixel(70, 3, 0x00333333);
    m_backend.SetPixel(140, 20, 0x00444444);
    // And one in the next band, under block 1.
    m_backend.SetPixel(40, 33, 0x00555555);
    const ScreenRectList changed = Changed({0, 0, 150, 100});
    CRegion expected;
    for (const ScreenRect& block :
         {ScreenRect{0, 0, 32, 32}, ScreenRect{64, 0, 96, 32}, ScreenRect{128, 0, 150, 32}, ScreenRect{32, 32, 64, 64}})
        expected.AddRect(block);
    ScreenRectList expectedRects;
    expected.GetRects(expectedRects);
    EXPECT_EQ(changed, expectedRects);
    EXPECT_TRUE(Changed({0, 0, 150, 100}).empty());
}

class NarrowPixelSurfaceTest : public SurfaceTest,
                               public ::testing::WithParamInterface<std::tuple<PixelFormat, int, int>>
{
protected:
    NarrowPixelSurfaceTest() : SurfaceTest(64, 40, std::get<0>(GetParam())) {}
};

// The left edge moves down to a multiple of 4 pixels at 8 bits a pixel and
// of 2 at 16: a change just left of the candidate is still found.
TEST_P(NarrowPixelSurfaceTest, LeftEdgeIsAlignedForTheComparison)
{
    const auto [format, candidateLeft, alignedLeft] = GetParam();
    SSurfaceSettings settings;
    settings.colourDepth = format.bitsPerPixel;
    ASSERT_TRUE(Open(settings));
    Settle();
    // A change one pixel left of the candidate is found only where the edge
    // moves down.
    m_backend.SetPixel(candidateLeft - 1, 3, 0x5);
    ASSERT_TRUE(m_surface.ReadRect(m_surface.ScreenRectangle()));
    CRegion region;
    m_surface.CompareRect(region, {candidateLeft, 0, 50, 10});
    ScreenRectList rects;
    region.GetRects(rects);
    if (alignedLeft == candidateLeft)
        EXPECT_TRUE(rects.empty());
    else
        EXPECT_EQ(rects, ScreenRectList{(ScreenRect{alignedLeft, 0, alignedLeft + 32, 10})});
}

INSTANTIATE_TEST_SUITE_P(Depths, NarrowPixelSurfaceTest,
                         ::testing::Values(std::make_tuple(FORMAT_8, 6, 4), std::make_tuple(FORMAT_8, 7, 4),
                                           std::make_tuple(FORMAT_16, 7, 6), std::make_tuple(FORMAT_32, 7, 7)));

// Screen pixel values that differ everywhere, so every tile's data tells
// where it came from.
void PaintGradient(CFakeScreenBackend& backend)
{
    for (int y = 0; y < backend.height; ++y)
        for (int x = 0; x < backend.width; ++x)
            backend.SetPixel(x, y, static_cast<std::uint32_t>(x << 16 | y << 8 | ((x + y) & 0xFF)));
}

TEST_F(SurfaceTest, RectanglesAreCutIntoTilesOfBitmapRecords)
{
    SSurfaceSettings settings;
    settings.encoding = BitmapEncoding::Raw;
    settings.tileSize = 64;
    ASSERT_TRUE(Open(settings));
    PaintGradient(m_backend);
    ASSERT_TRUE(m_surface.ReadRect(m_surface.ScreenRectangle()));
    m_surface.SetCaptureRect({10, 20, 110, 90});

    // The capture rectangle itself: a key frame first, then its tiles in
    // rows from the top, relative to the capture rectangle.
    m_surface.SendRect({10, 20, 110, 90}, 0x01020304);
    ASSERT_EQ(m_host.records.size(), 5u);
    EXPECT_EQ(m_host.Types().front(), StreamRecordType::KeyFrame);
    const ScreenRect expected[] = {{0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}};
    for (std::size_t i = 0; i < 4; ++i) {
        const CRecordView view(m_host.records[i + 1]);
        ASSERT_TRUE(view.IsValid());
        const auto bitmap = view.Bitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ((ScreenRect{bitmap->left, bitmap->top, bitmap->right, bitmap->bottom}), expected[i]) << i;
        EXPECT_EQ(view.Header().frameWidth, 100);
        EXPECT_EQ(view.Header().frameHeight, 70);
    }

    // One whole record, byte by byte: the 36 x 6 tile at screen (74, 84).
    const Bytes& last = m_host.records.back();
    ASSERT_EQ(last.size(), 44u + 36 * 6 * 4);
    const Bytes header{
        0x01, 0x00, 0x01, 0x00,                // marker, type 1
        0x00, 0x00, 0x00, 0x00,                // flags
        0x8C, 0x03, 0x00, 0x00,                // length 44 + 864
        100,  0x00, 70,   0x00,                // frame 100 x 70
        0x00, 0x00, 0x00, 0x00,                // extra
        0x04, 0x03, 0x02, 0x01,                // time
        0xFF, 0xFF, 0xFF, 0xFF,                // tail mark
        32,   0x00, 16,   0x00,                // 32 bits a pixel, Raw
        64,   0x00, 64,   0x00, 100, 0, 70, 0, // left, top, right, bottom
    };
    EXPECT_EQ(Bytes(last.begin(), last.begin() + 40), header);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 36; ++column) {
            const std::uint32_t value = ReadLe32(last.data(), 40 + static_cast<std::size_t>(row * 36 + column) * 4);
            const int x = 74 + column;
            const int y = 84 + row;
            ASSERT_EQ(value & 0xFFFFFF, static_cast<std::uint32_t>(x << 16 | y << 8 | ((x + y) & 0xFF)))
                << x << "," << y;
        }
    }
    EXPECT_EQ(Bytes(last.end() - 4, last.end()), (Bytes{0, 0, 0, 0}));

    // Another rectangle: no key frame; a tile size below 4 counts as 4.
    m_host.records.clear();
    settings.tileSize = -4;
    ASSERT_TRUE(Open(settings));
    ASSERT_TRUE(m_surface.ReadRect(m_surface.ScreenRectangle()));
    m_surface.SendRect({0, 0, 8, 6}, 1);
    ASSERT_EQ(m_host.records.size(), 4u);
    EXPECT_EQ(m_host.Types().front(), StreamRecordType::Bitmap);
}

TEST_F(SurfaceTest, HeaderOnlyRecordsAndCustomEventsAreExact)
{
    ASSERT_TRUE(Open());
    m_surface.SetCaptureRect({0, 0, 0x123, 0x45});
    m_surface.SendKeyFrame(7);
    m_surface.SendFrameEnd(8);
    m_surface.SendNoChange(9);
    m_surface.SendCustomEvent(10, 5, "a\xCA\xFD");
    ASSERT_EQ(m_host.records.size(), 4u);
    const Bytes keyFrame{1,    0, 4, 0, 0, 0, 0, 0, 28, 0, 0,    0,    0x23, 0x01,
                         0x45, 0, 0, 0, 0, 0, 7, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF};
    const Bytes frameEnd{1,    0, 12, 0, 0, 0, 0, 0, 28, 0, 0,    0,    0x23, 0x01,
                         0x45, 0, 0,  0, 0, 0, 8, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF};
    const Bytes noChange{1,    0, 13,   0,    0, 0, 0, 0, 28, 0, 0,    0,    0x23, 0x01,
                         0x45, 0, 0xFF, 0x6F, 0, 0, 9, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF};
    const Bytes custom{1,    0,    6,    0,    0, 0, 0,  0, 39, 0, 0,    0,    0x23, 0x01,
                       0x45, 0,    0xFF, 0x6F, 0, 0, 10, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF, // header
                       5,    0,    0,    0,                                                // event type
                       3,    0,                                                            // text length
                       'a',  0xCA, 0xFD, 0,                                                // text and its zero
                       0};                                                                 // reserved
    EXPECT_EQ(m_host.records[0], keyFrame);
    EXPECT_EQ(m_host.records[1], frameEnd);
    EXPECT_EQ(m_host.records[2], noChange);
    EXPECT_EQ(m_host.records[3], custom);
}

std::vector<std::uint32_t> InflatedValues(const Bytes& record)
{
    const CRecordView view(record);
    const auto cursor = view.Cursor();
    if (!cursor)
        return {};
    std::vector<std::uint8_t> raw(std::size_t{cursor->shape.width} * cursor->shape.height * 8);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, cursor->compressedImage.data(),
                   static_cast<uLong>(cursor->compressedImage.size())) != Z_OK ||
        size != raw.size())
        return {};
    std::vector<std::uint32_t> values(raw.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ReadLe32(raw.data(), i * 4);
    return values;
}

SCursorImage Image(std::uint32_t serial, int width, int height, std::vector<std::uint32_t> argb, int hotX = 0,
                   int hotY = 0)
{
    SCursorImage image;
    image.serial = serial;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.argb = std::move(argb);
    return image;
}

TEST_F(SurfaceTest, CursorRecordsCarryTheMaskAndUnpremultipliedColours)
{
    ASSERT_TRUE(Open());
    m_surface.SetCaptureRect({10, 20, 110, 90});
    // Opaque red, half-transparent red (premultiplied), nearly transparent,
    // fully transparent.
    m_backend.cursor = Image(42, 2, 2, {0xFFFF0000, 0x80400000, 0x7F102030, 0x00000000}, 1, 2);
    m_surface.SendCursor(500, 60, 70, 0x02);
    ASSERT_EQ(m_host.records.size(), 1u);
    const CRecordView view(m_host.records[0]);
    const auto cursor = view.Cursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->shape.cursorId, 42u);
    EXPECT_EQ(cursor->shape.flags, CURSOR_FLAG_COLOUR | 0x02);
    EXPECT_EQ(cursor->shape.width, 2);
    EXPECT_EQ(cursor->shape.height, 2);
    EXPECT_EQ(cursor->shape.x, 60 - 10 - 1);
    EXPECT_EQ(cursor->shape.y, 70 - 20 - 2);
    EXPECT_EQ(view.Header().timeMs, 500u);
    EXPECT_EQ(view.Header().frameWidth, 100);
    const std::vector<std::uint32_t> values{
        0,          0,          0x00FFFFFF, 0x00FFFFFF, // AND mask
        0x000000FF, 0x00000080, 0,          0,          // colours as 0x00BBGGRR
    };
    EXPECT_EQ(InflatedValues(m_host.records[0]), values);

    // Nothing opaque: a hidden pointer.
    m_backend.cursor = Image(43, 1, 2, {0x7F000000, 0});
    m_surface.SendCursor(501, 0, 0, 0);
    ASSERT_EQ(m_host.records.size(), 2u);
    EXPECT_EQ(CRecordView(m_host.records[1]).Cursor()->shape.flags, CURSOR_FLAG_COLOUR | CURSOR_FLAG_HIDDEN);

    // Serial 0 names no shape, and without a shape there is no record.
    m_backend.cursor = Image(0, 1, 1, {0xFFFFFFFF});
    m_surface.SendCursor(502, 0, 0, 0);
    m_backend.cursor.reset();
    m_surface.SendCursor(503, 0, 0, 0);
    EXPECT_EQ(m_host.records.size(), 2u);
}

TEST_F(SurfaceTest, EachPointerShapeIsCompressedOnce)
{
    ASSERT_TRUE(Open());
    std::vector<std::uint32_t> pixels(32 * 32, 0xFF000000);
    m_backend.cursor = Image(7, 32, 32, pixels);
    m_surface.SendCursor(1, 5, 5, 0);
    // The same serial again, even with other pixels: the cached record.
    pixels.assign(pixels.size(), 0xFFFFFFFF);
    m_backend.cursor = Image(7, 32, 32, pixels);
    m_surface.SendCursor(2, 6, 6, 0);
    // Another serial is another shape.
    m_backend.cursor = Image(8, 32, 32, pixels);
    m_surface.SendCursor(3, 6, 6, 0);
    ASSERT_EQ(m_host.records.size(), 3u);

    const std::vector<std::uint32_t> first = InflatedValues(m_host.records[0]);
    ASSERT_EQ(first.size(), 2048u);
    EXPECT_EQ(InflatedValues(m_host.records[1]), first);
    EXPECT_EQ(InflatedValues(m_host.records[2])[1024], 0x00FFFFFFu);
    EXPECT_EQ(first[1024], 0u);
    const auto shape = CRecordView(m_host.records[0]).Cursor()->shape;
    EXPECT_EQ(shape.width, 32);
    EXPECT_EQ(shape.height, 32);

    // Closing the surface empties the cache.
    m_surface.Close();
    ASSERT_TRUE(Open());
    m_surface.SendCursor(4, 6, 6, 0);
    m_backend.cursor = Image(7, 32, 32, pixels);
    m_surface.SendCursor(5, 6, 6, 0);
    EXPECT_EQ(InflatedValues(m_host.records.back())[1024], 0x00FFFFFFu);
}

TEST_F(SurfaceTest, ForegroundTitleChangesBecomeEventsOfTypeZero)
{
    ASSERT_TRUE(Open());
    ScreenRect rect;
    EXPECT_FALSE(m_surface.CheckForeground(1, rect));

    std::string longTitle(254, 'x');
    longTitle += "数"; // would end at byte 256: cut before it
    struct Step
    {
        std::string title;
        bool record;
        std::string bytes;
    };
    const Step steps[] = {
        {"数学 - 课件", true, "\xCA\xFD\xD1\xA7 - \xBF\xCE\xBC\xFE"},
        {"数学 - 课件", false, ""},
        {"", false, ""},
        {longTitle, true, std::string(254, 'x')},
        {longTitle + "more", false, ""},
    };
    for (const Step& step : steps) {
        m_host.records.clear();
        m_backend.foreground = SForegroundWindow{step.title, {5, 6, 50, 60}};
        ASSERT_TRUE(m_surface.CheckForeground(77, rect));
        EXPECT_EQ(rect, (ScreenRect{5, 6, 50, 60}));
        ASSERT_EQ(m_host.records.size(), step.record ? 1u : 0u) << step.title;
        if (!step.record)
            continue;
        const auto event = CRecordView(m_host.records[0]).CustomEvent();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->eventType, 0u);
        EXPECT_EQ(std::string(event->text), step.bytes);
    }
}

TEST_F(SurfaceTest, CustomEventsReachTheSinkOnlyWhileItIsOpen)
{
    m_events.AddCustomEvent(3, "before");
    ASSERT_TRUE(Open());
    m_events.AddCustomEvent(3, "数学");
    MSG msg;
    ASSERT_TRUE(m_surface.Sink()->Peek(msg));
    ASSERT_EQ(msg.message, SCaptureMessages::Get().custom);
    EXPECT_EQ(msg.lParam, 3);
    EXPECT_EQ(*TakeHeapText(msg.wParam), "\xCA\xFD\xD1\xA7");
    EXPECT_FALSE(m_surface.Sink()->Peek(msg));

    // A text still waiting when the surface closes is freed with the queue.
    m_events.AddCustomEvent(4, "left behind");
    m_surface.Close();
    m_events.AddCustomEvent(5, "after");
    EXPECT_EQ(m_surface.Sink(), nullptr);
}

} // namespace
