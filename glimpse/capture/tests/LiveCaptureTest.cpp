#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/tests/support/FakeScreenBackend.h"
#include "glimpse/capture/vncVideoDriver.h"

#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeClock.h"
#include "glimpse/core/tests/support/FakeOwner.h"

#include "framework/window/Wnd.h"
#include "framework/window/flarebox/Flarebox.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat FORMAT_32{32, 32, 1, 1, 255, 255, 255, 16, 8, 0};
constexpr auto LIMIT = 10s;

// What a test reads of one record.
struct SRecord
{
    StreamRecordType type;
    std::uint32_t timeMs;
    std::uint16_t frameWidth;
    std::uint16_t frameHeight;
    ScreenRect rect; // bitmaps: the tile relative to the capture rectangle
    int cursorX = 0;
    int cursorY = 0;
    std::uint16_t cursorFlags = 0;
};

SRecord Read(const Bytes& bytes)
{
    const CRecordView view(bytes);
    EXPECT_TRUE(view.IsValid());
    SRecord record{static_cast<StreamRecordType>(view.Type()),
                   view.Header().timeMs,
                   view.Header().frameWidth,
                   view.Header().frameHeight,
                   {}};
    if (const auto bitmap = view.Bitmap())
        record.rect = {bitmap->left, bitmap->top, bitmap->right, bitmap->bottom};
    if (const auto cursor = view.Cursor()) {
        record.cursorX = static_cast<std::int16_t>(cursor->shape.x);
        record.cursorY = static_cast<std::int16_t>(cursor->shape.y);
        record.cursorFlags = cursor->shape.flags;
    }
    return record;
}

bool EndsFrame(StreamRecordType type)
{
    return type == StreamRecordType::FrameEnd || type == StreamRecordType::NoChange;
}

// A live capture on a fake screen and a fake clock, delivering into a
// collecting render. The test's process has no display (the hook fails), so
// every frame compares the whole capture rectangle.
class LiveCaptureTest : public ::testing::Test
{
protected:
    LiveCaptureTest() { m_backend->pixels.assign(static_cast<std::size_t>(200 * 150 * 4), 0); }

    void TearDown() override
    {
        if (m_capture) {
            m_capture->Close();
            m_capture->RemoveRender(&m_render);
            m_capture.reset();
        }
        m_render.Close();
        EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
    }

    void Make(SCaptureParameters parameters)
    {
        m_capture = std::make_unique<WLiveCapture>(
            parameters, [backend = m_backend] { return backend; }, m_clock, m_logFolder);
        m_capture->SetOwner(&m_owner);
        m_capture->AddRender(&m_render);
    }

    static SCaptureParameters Parameters(std::int16_t bmpWidth = 64, std::int16_t keyFrameInterval = 5)
    {
        SCaptureParameters parameters;
        parameters.type = 1;
        parameters.keyFrameInterval = keyFrameInterval;
        parameters.frameInterval = 100;
        parameters.colorDepth = 32;
        parameters.bmpWidth = bmpWidth;
        return parameters;
    }

    // Init and Start as the control does (renders initialised, election run).
    void Start()
    {
        ASSERT_EQ(m_render.Init(), 1);
        m_capture->SetFeedBackChanged();
        ASSERT_EQ(m_capture->Init(), 1);
        ASSERT_EQ(m_capture->Start(), 1);
        ASSERT_TRUE(m_capture->ThreadRunning());
    }

    // The records of the next frame (up to and including its frame end or
    // no-change record), after the clock moved by advanceMs.
    std::vector<SRecord> NextFrame(std::uint32_t advanceMs = 0)
    {
        m_clock.Advance(advanceMs);
        std::vector<SRecord> frame;
        for (;;) {
            if (!m_render.WaitForCount(m_read + 1, LIMIT)) {
                ADD_FAILURE() << "no frame";
                return frame;
            }
            frame.push_back(Read(m_render.Records()[m_read++]));
            if (EndsFrame(frame.back().type))
                return frame;
        }
    }

    // No record arrives for a while (real time).
    void ExpectQuiet()
    {
        std::this_thread::sleep_for(60ms);
        EXPECT_EQ(m_render.Count(), m_read);
    }

    std::shared_ptr<CFakeScreenBackend> m_backend = std::make_shared<CFakeScreenBackend>(200, 150, FORMAT_32);
    FakeClock m_clock;
    FakeOwner m_owner;
    CollectRender m_render;
    std::string m_logFolder = (std::filesystem::temp_directory_path() / "live-capture-test/").string();
    std::unique_ptr<WLiveCapture> m_capture;
    std::size_t m_read = 0;
};

std::vector<StreamRecordType> Types(const std::vector<SRecord>& records)
{
    std::vector<StreamRecordType> types;
    for (const SRecord& record : records)
        types.push_back(record.type);
    return types;
}

std::vector<ScreenRect> Tiles(const std::vector<SRecord>& records)
{
    std::vector<ScreenRect> tiles;
    for (const SRecord& record : records)
        if (record.type == StreamRecordType::Bitmap)
            tiles.push_back(record.rect);
    return tiles;
}

long Area(const std::vector<ScreenRect>& rects)
{
    long area = 0;
    for (const ScreenRect& rect : rects)
        area += static_cast<long>(rect.Width()) * rect.Height();
    return area;
}

TEST_F(LiveCaptureTest, FirstFrameIsAKeyFrameAtTimeZeroThenOneNoChangePerInterval)
{
    Make(Parameters());
    Start();
    const std::vector<SRecord> first = NextFrame();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(first.back().type, StreamRecordType::FrameEnd);
    for (const SRecord& record : first) {
        EXPECT_EQ(record.timeMs, 0u);
        EXPECT_EQ(record.frameWidth, 200);
        EXPECT_EQ(record.frameHeight, 150);
    }
    // 64-pixel tiles over 200 x 150, rows from the top.
    const std::vector<ScreenRect> tiles = Tiles(first);
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(tiles[0], (ScreenRect{0, 0, 64, 64}));
    EXPECT_EQ(tiles[3], (ScreenRect{192, 0, 200, 64}));
    EXPECT_EQ(tiles[11], (ScreenRect{192, 128, 200, 150}));
    EXPECT_EQ(Area(tiles), 200 * 150);

    // Idle: one no-change record per interval, none in between.
    EXPECT_EQ(Types(NextFrame(100)), std::vector{StreamRecordType::NoChange});
    m_clock.Advance(60);
    ExpectQuiet();
    const std::vector<SRecord> idle = NextFrame(40);
    ASSERT_EQ(Types(idle), std::vector{StreamRecordType::NoChange});
    EXPECT_EQ(idle[0].timeMs, 200u);

    // A drawing arrives as the blocks that cover it.
    m_backend->SetPixel(70, 40, 0x00FF0000);
    const std::vector<SRecord> drawn = NextFrame(100);
    EXPECT_EQ(Types(drawn), (std::vector{StreamRecordType::Bitmap, StreamRecordType::FrameEnd}));
    EXPECT_EQ(Tiles(drawn), std::vector<ScreenRect>({{64, 32, 96, 64}}));
    EXPECT_EQ(drawn[0].timeMs, 300u);
}

TEST_F(LiveCaptureTest, ConstructionAsksForTheMirrorDriverAndCapturesThroughTheScreenWithoutOne)
{
    const int searchesBefore = vncVideoDriver::DeviceSearchCount();
    Make(Parameters());
    EXPECT_GT(vncVideoDriver::DeviceSearchCount(), searchesBefore) << "the capture asked for the driver";
    EXPECT_EQ(m_capture->MirrorDriver(), nullptr);
    Start();
    const std::vector<SRecord> first = NextFrame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(Area(Tiles(first)), 200 * 150) << "the whole screen came through the screen connection";
}

TEST_F(LiveCaptureTest, KeyFrameIntervalZeroMakesEveryFrameAKeyFrame)
{
    Make(Parameters(64, 0));
    Start();
    NextFrame();
    for (int i = 0; i < 2; ++i) {
        const std::vector<SRecord> frame = NextFrame(100);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.front().type, StreamRecordType::KeyFrame);
        EXPECT_EQ(Area(Tiles(frame)), 200 * 150);
    }
}

TEST_F(LiveCaptureTest, RequestedKeyFramesAreSpacedButNeverLost)
{
    Make(Parameters(64, 60)); // the periodic key frame stays out of the way
    Start();
    NextFrame();
    // A request before every frame: key frames come no closer than 250 ms,
    // and the one waiting comes with the first frame after that.
    std::vector<std::uint32_t> keyTimes{0};
    for (int i = 0; i < 20; ++i) {
        m_capture->RequestKeyFrame();
        const std::vector<SRecord> frame = NextFrame(100);
        ASSERT_FALSE(frame.empty());
        if (frame.front().type == StreamRecordType::KeyFrame)
            keyTimes.push_back(frame.front().timeMs);
    }
    ASSERT_GE(keyTimes.size(), 2u);
    for (std::size_t i = 1; i < keyTimes.size(); ++i)
        EXPECT_EQ(keyTimes[i] - keyTimes[i - 1], 300u) << "key frame " << i;
    // The last request (200 ms after the last key frame) still waits and goes
    // out with the next frame; after a quiet while a request is served by the
    // very next frame.
    EXPECT_EQ(NextFrame(100).front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(NextFrame(100).front().type, StreamRecordType::NoChange);
    EXPECT_EQ(NextFrame(100).front().type, StreamRecordType::NoChange);
    m_capture->RequestKeyFrame();
    EXPECT_EQ(NextFrame(100).front().type, StreamRecordType::KeyFrame);
}

TEST_F(LiveCaptureTest, PauseAndResumeContinueTheTimesWithAKeyFrame)
{
    Make(Parameters());
    EXPECT_EQ(m_capture->Pause(), 0); // not started
    Start();
    NextFrame();
    EXPECT_EQ(m_capture->Pause(), 1);
    EXPECT_EQ(m_capture->Pause(), 1); // already paused: nothing posted
    const auto deadline = std::chrono::steady_clock::now() + LIMIT;
    while (!m_capture->ThreadPaused() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(m_capture->ThreadPaused());
    m_clock.Advance(10000);
    ExpectQuiet();
    EXPECT_EQ(m_capture->Resume(), 1);
    EXPECT_EQ(m_capture->Resume(), 1);
    // The interval has passed: a frame at once, a key frame, and the paused
    // time does not count.
    const std::vector<SRecord> frame = NextFrame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(frame.front().timeMs, 0u);
    EXPECT_FALSE(m_capture->ThreadPaused());
    const std::vector<SRecord> next = NextFrame(100);
    EXPECT_EQ(Types(next), std::vector{StreamRecordType::NoChange});
    EXPECT_EQ(next.front().timeMs, 100u);
}

TEST_F(LiveCaptureTest, TilesFollowTheTileSizeInRowsFromTheTop)
{
    struct Case
    {
        std::int16_t bmpWidth;
        int width;
        int height;
        std::vector<ScreenRect> tiles;
    };
    const Case cases[] = {
        {64, 100, 70, {{0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}}},
        {66, 100, 70, {{0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}}},
        // Sizes that would make no progress or records too large.
        {2, 100, 70, {{0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}}},
        {-7, 100, 70, {{0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}}},
        {1000, 300, 40, {{0, 0, 128, 40}, {128, 0, 256, 40}, {256, 0, 300, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bmpWidth);
        m_backend->width = c.width;
        m_backend->height = c.height;
        m_backend->pixels.assign(static_cast<std::size_t>(c.width * c.height * 4), 0);
        Make(Parameters(c.bmpWidth));
        Start();
        EXPECT_EQ(Tiles(NextFrame()), c.tiles);
        m_capture->Close();
        m_capture->RemoveRender(&m_render);
        m_capture.reset();
        m_render.Close();
    }
}

TEST_F(LiveCaptureTest, FrameIntervalZeroCapturesEveryTenMilliseconds)
{
    SCaptureParameters parameters = Parameters();
    parameters.frameInterval = 0;
    Make(parameters);
    Start();
    NextFrame();
    m_clock.Advance(9);
    ExpectQuiet();
    EXPECT_EQ(Types(NextFrame(1)), std::vector{StreamRecordType::NoChange});
}

TEST_F(LiveCaptureTest, CaptureRectangleByType)
{
    struct Case
    {
        const char* name;
        std::int16_t type;
        ScreenRect area;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"full screen", 1, {10, 10, 50, 50}, {0, 0, 200, 150}},
        // An area given at creation starts as the full screen.
        {"area", 2, {10, 10, 50, 50}, {0, 0, 200, 150}},
        // A window without a handle takes the area, clipped to the screen.
        {"window, no handle", 4, {-50, -20, 60, 40}, {0, 0, 60, 40}},
        {"window, area outside", 4, {300, 300, 400, 400}, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCaptureParameters parameters = Parameters();
        parameters.type = c.type;
        parameters.xMin = static_cast<std::int16_t>(c.area.left);
        parameters.yMin = static_cast<std::int16_t>(c.area.top);
        parameters.xMax = static_cast<std::int16_t>(c.area.right);
        parameters.yMax = static_cast<std::int16_t>(c.area.bottom);
        Make(parameters);
        EXPECT_TRUE(m_capture->CaptureRect().IsEmpty());
        Start();
        const std::vector<SRecord> first = NextFrame();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front().frameWidth, c.expected.Width());
        EXPECT_EQ(first.front().frameHeight, c.expected.Height());
        EXPECT_EQ(m_capture->CaptureRect(), c.expected);
        m_capture->Close();
        EXPECT_TRUE(m_capture->CaptureRect().IsEmpty());
        m_capture->RemoveRender(&m_render);
        m_capture.reset();
        m_render.Close();
    }
}

// What the selection dialog's Apply hands over while the thread runs: the
// next frames follow it. Without a window application no dialog or frame is
// made (the source itself never needs a display).
TEST_F(LiveCaptureTest, ARunningCaptureFollowsAnAppliedAreaAndTheFullScreenAgain)
{
    Make(Parameters());
    m_capture->ShowSelectDialog();
    EXPECT_EQ(m_capture->SelectDialog(), nullptr);
    EXPECT_EQ(m_capture->AreaFrame(), nullptr);
    Start();
    NextFrame();
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{0, 0, 200, 150}));

    m_capture->Selection().SetModeAndArea(ECaptureMode::Area, {20, 30, 120, 90});
    ASSERT_TRUE(WaitFor(
        [this] {
            m_clock.Advance(100);
            return m_capture->CaptureRect() == ScreenRect{20, 30, 120, 90};
        },
        LIMIT));
    m_capture->Selection().SetModeAndArea(ECaptureMode::FullScreen, {0, 0, 200, 150});
    ASSERT_TRUE(WaitFor(
        [this] {
            m_clock.Advance(100);
            return m_capture->CaptureRect() == ScreenRect{0, 0, 200, 150};
        },
        LIMIT));

    // A new thread keeps only the window mode.
    m_capture->Selection().SetModeAndArea(ECaptureMode::Area, {20, 30, 120, 90});
    EXPECT_EQ(m_capture->Selection().BeginRun().mode, ECaptureMode::FullScreen);
    m_capture->Selection().SetMode(ECaptureMode::Window);
    EXPECT_EQ(m_capture->Selection().BeginRun().mode, ECaptureMode::Window);
}

TEST_F(LiveCaptureTest, WindowModeFollowsAWindowThatMovesAndResizes)
{
    constexpr std::uint32_t WINDOW = 0x01C00007;
    m_backend->windows[WINDOW] = {20, 10, 120, 80};
    SCaptureParameters parameters = Parameters();
    parameters.type = 4;
    Make(parameters);
    m_capture->Selection().SetWindowHandle(WINDOW);
    Start();
    std::vector<SRecord> frame = NextFrame();
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{20, 10, 120, 80}));
    EXPECT_EQ(frame.front().frameWidth, 100);

    // Moved (partly off the screen): the rectangle follows, clipped.
    m_backend->windows[WINDOW] = {150, 100, 250, 170};
    frame = NextFrame(100);
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{150, 100, 200, 150}));
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(frame.front().frameWidth, 50);
    EXPECT_EQ(frame.front().frameHeight, 50);

    // Resized.
    m_backend->windows[WINDOW] = {0, 0, 30, 20};
    frame = NextFrame(100);
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{0, 0, 30, 20}));
    EXPECT_EQ(frame.front().frameWidth, 30);

    // Gone: the rectangle stays.
    m_backend->windows.clear();
    frame = NextFrame(100);
    EXPECT_EQ(Types(frame), std::vector{StreamRecordType::NoChange});
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{0, 0, 30, 20}));
}

TEST_F(LiveCaptureTest, ADisplayChangeReopensTheScreenWithAKeyFrame)
{
    Make(Parameters());
    Start();
    NextFrame();
    m_backend->width = 160;
    m_backend->height = 90;
    m_backend->pixels.assign(static_cast<std::size_t>(160 * 90 * 4), 0);
    m_backend->displayChanged = true;
    const std::vector<SRecord> frame = NextFrame(100);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(frame.front().frameWidth, 160);
    EXPECT_EQ(frame.front().frameHeight, 90);
    EXPECT_EQ(Area(Tiles(frame)), 160 * 90);
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{0, 0, 160, 90}));
}

TEST_F(LiveCaptureTest, HookMouseGivesCursorRecordsAtMostEveryEightMilliseconds)
{
    SCursorImage cursor;
    cursor.serial = 7;
    cursor.width = 2;
    cursor.height = 2;
    cursor.hotX = 1;
    cursor.hotY = 1;
    cursor.argb.assign(4, 0xFF000000);
    m_backend->cursor = cursor;
    Make(Parameters());
    Start();
    NextFrame();
    const HWND sink = m_capture->Sink();
    ASSERT_NE(sink, nullptr);
    const UINT mouse = SCaptureMessages::Get().mouse;
    const auto post = [&](int x, int y, WPARAM buttons) {
        ASSERT_TRUE(::PostMessage(sink, mouse, buttons, static_cast<LPARAM>(FlareboxPackPoint(x, y))));
    };
    // The thread takes the messages in order; a custom event behind them
    // shows that they were handled.
    std::vector<StreamRecordType> types;
    const auto settle = [&] {
        m_capture->AddCustomEvent(1, "x");
        for (;;) {
            ASSERT_TRUE(m_render.WaitForCount(m_read + 1, LIMIT));
            const SRecord record = Read(m_render.Records()[m_read++]);
            if (record.type == StreamRecordType::CustomEvent)
                return;
            types.push_back(record.type);
            if (record.type == StreamRecordType::Cursor) {
                EXPECT_EQ(record.cursorX, 29);
                EXPECT_EQ(record.cursorY, 39);
                EXPECT_EQ(record.cursorFlags & 0x02, 0x02);
                EXPECT_EQ(record.timeMs, 8u);
            }
        }
    };
    post(10, 10, 0);
    ASSERT_TRUE(m_render.WaitForCount(m_read + 1, LIMIT));
    const SRecord first = Read(m_render.Records()[m_read++]);
    EXPECT_EQ(first.type, StreamRecordType::Cursor);
    EXPECT_EQ(first.cursorX, 9); // the hot spot is at the pointer
    EXPECT_EQ(first.cursorY, 9);
    post(10, 10, 0); // the same position: no record
    settle();
    m_clock.Advance(5);
    post(20, 20, 0); // too soon
    settle();
    EXPECT_TRUE(types.empty());
    m_clock.Advance(3);
    post(30, 40, 1);
    settle();
    EXPECT_EQ(types, std::vector{StreamRecordType::Cursor});
}

TEST_F(LiveCaptureTest, TheThreadRunsWhileStartedWithAnActiveRender)
{
    Make(Parameters());
    Start();
    NextFrame();
    m_clock.Advance(500);

    // The last active render goes: the thread stops.
    m_render.SetActive(false);
    m_capture->SetFeedBackChanged();
    EXPECT_FALSE(m_capture->ThreadRunning());
    EXPECT_TRUE(m_capture->CaptureRect().IsEmpty());
    m_read = m_render.Count();

    // Back: a new thread with a new time base.
    m_render.SetActive(true);
    m_capture->SetFeedBackChanged();
    EXPECT_TRUE(m_capture->ThreadRunning());
    const std::vector<SRecord> first = NextFrame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().type, StreamRecordType::KeyFrame);
    EXPECT_EQ(first.front().timeMs, 0u);

    m_capture->Stop();
    EXPECT_FALSE(m_capture->ThreadRunning());
    EXPECT_EQ(m_capture->Start(), 1);
    EXPECT_TRUE(m_capture->ThreadRunning());
    EXPECT_EQ(m_capture->Start(), 0);
    EXPECT_EQ(m_owner.LastError(), "已经启动");
}

TEST_F(LiveCaptureTest, StartNeedsInitAndNoThreadRunsWithoutAnActiveRender)
{
    Make(Parameters());
    EXPECT_EQ(m_capture->Start(), 0);
    EXPECT_EQ(m_owner.LastError(), "没有初始化");
    ASSERT_EQ(m_capture->Init(), 1);
    EXPECT_EQ(m_capture->Init(), 0);
    EXPECT_EQ(m_owner.LastError(), "已经初始化");
    EXPECT_EQ(m_capture->Start(), 1); // the render is not initialised
    EXPECT_FALSE(m_capture->ThreadRunning());
    ASSERT_EQ(m_render.Init(), 1);
    m_capture->SetFeedBackChanged();
    EXPECT_TRUE(m_capture->ThreadRunning());
}

TEST_F(LiveCaptureTest, ASurfaceThatFailsEndsTheThreadWithItsText)
{
    m_backend->openResult = EScreenOpen::UnknownLayout;
    Make(Parameters());
    ASSERT_EQ(m_render.Init(), 1);
    ASSERT_EQ(m_capture->Init(), 1);
    EXPECT_EQ(m_capture->Start(), 1);
    EXPECT_FALSE(m_capture->ThreadRunning());
    EXPECT_EQ(m_owner.LastError(), "颜色格式错误");
    EXPECT_EQ(m_capture->Pause(), 0);
    m_capture->RequestKeyFrame();
    m_capture->FeedBack();
    m_capture->Stop();
    m_capture->Close();
    EXPECT_EQ(m_render.Count(), 0u);
}

TEST_F(LiveCaptureTest, CustomEventsReachTheStreamWhileCapturing)
{
    Make(Parameters());
    m_capture->AddCustomEvent(3, "before"); // no thread: dropped
    Start();
    NextFrame();
    m_clock.Advance(40);
    m_capture->AddCustomEvent(3, "slide 2");
    ASSERT_TRUE(m_render.WaitForCount(m_read + 1, LIMIT));
    const Bytes bytes = m_render.Records()[m_read++];
    const CRecordView view(bytes);
    const auto event = view.CustomEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->eventType, 3u);
    EXPECT_EQ(event->text, "slide 2");
    EXPECT_EQ(view.Header().timeMs, 40u);
}

} // namespace
