#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CourseType.h"
#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/ScreenSurface.h"
#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"
#include "glimpse/capture/tests/support/CollectHost.h"
#include "tests/support/PrivateXServer.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/tests/support/CollectRender.h"

#include "framework/window/ThreadMessageQueue.h"
#include "framework/window/flarebox/Flarebox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A client of a private server that draws, makes windows and sets the
// properties a window manager would.
class CTestClient
{
public:
    explicit CTestClient(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, Root(), 0, nullptr);
    }
    ~CTestClient() { xcb_disconnect(m_connection); }
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    bool IsConnected() const { return m_screen != nullptr; }
    xcb_connection_t* Connection() const { return m_connection; }
    xcb_window_t Root() const { return m_screen->root; }

    // Waits until the server has handled everything sent so far.
    void Sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    // Puts pixel values (bytesPerPixel bytes each, rows padded to 32 bits)
    // at (x, y) of drawable.
    void PutPixels(xcb_drawable_t drawable, int x, int y, int width, int height, int bytesPerPixel,
                   const std::vector<std::uint32_t>& values)
    {
        const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
        std::vector<std::uint8_t> data(stride * static_cast<std::size_t>(height), 0);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                for (int i = 0; i < bytesPerPixel; ++i)
                    data[static_cast<std::size_t>(row) * stride +
                         static_cast<std::size_t>(column * bytesPerPixel + i)] =
                        static_cast<std::uint8_t>(values[static_cast<std::size_t>(row * width + column)] >> (8 * i));
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0,
                      m_screen->root_depth, static_cast<std::uint32_t>(data.size()), data.data());
        Sync();
    }

    void Fill(xcb_drawable_t drawable, std::uint32_t pixel, const xcb_rectangle_t& rect)
    {
        xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &pixel);
        xcb_poly_fill_rectangle(m_connection, drawable, m_gc, 1, &rect);
        Sync();
    }

    xcb_window_t MapWindow(int x, int y, int width, int height, xcb_cursor_t cursor = XCB_NONE)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {m_screen->black_pixel, cursor};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, Root(), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_CURSOR, values);
        xcb_map_window(m_connection, window);
        Sync();
        return window;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    void SetText(xcb_window_t window, const char* property, const std::string& utf8)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(utf8.size()), utf8.data());
        Sync();
    }

    void SetCardinals(xcb_window_t window, const char* property, xcb_atom_t type,
                      const std::vector<std::uint32_t>& values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        Sync();
    }

    // A 16 x 16 pointer: the top half visible, its left half in red and its
    // right half in blue; hot spot (3, 4).
    xcb_cursor_t MakeHalfCursor()
    {
        const auto bitmap = [this](const xcb_rectangle_t& ones) {
            const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
            xcb_create_pixmap(m_connection, 1, pixmap, Root(), 16, 16);
            const xcb_gcontext_t gc = xcb_generate_id(m_connection);
            std::uint32_t pixel = 0;
            xcb_create_gc(m_connection, gc, pixmap, XCB_GC_FOREGROUND, &pixel);
            const xcb_rectangle_t all{0, 0, 16, 16};
            xcb_poly_fill_rectangle(m_connection, pixmap, gc, 1, &all);
            pixel = 1;
            xcb_change_gc(m_connection, gc, XCB_GC_FOREGROUND, &pixel);
            xcb_poly_fill_rectangle(m_connection, pixmap, gc, 1, &ones);
            xcb_free_gc(m_connection, gc);
            return pixmap;
        };
        const xcb_pixmap_t source = bitmap({0, 0, 8, 16});
        const xcb_pixmap_t mask = bitmap({0, 0, 16, 8});
        const xcb_cursor_t cursor = xcb_generate_id(m_connection);
        xcb_create_cursor(m_connection, cursor, source, mask, 0xFFFF, 0, 0, 0, 0, 0xFFFF, 3, 4);
        Sync();
        return cursor;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    xcb_gcontext_t m_gc = 0;
};

// Pixel values that differ from pixel to pixel, inside the screen's bits.
std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t mask)
{
    std::vector<std::uint32_t> values;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values.push_back(
                (static_cast<std::uint32_t>(x) * 0x010305u + static_cast<std::uint32_t>(y) * 0x0B0701u + 0x123456u) &
                mask);
    return values;
}

struct SDepthCase
{
    int depth;
    int bytesPerPixel;
    std::uint32_t valueMask;
    PixelFormat format;
};

class X11ReadTest : public ::testing::TestWithParam<SDepthCase>
{
};

// What a client drew comes back byte for byte through MIT-SHM, and the
// GetImage path gives the same bytes; an odd width shows that rows are
// copied with the X stride (16-bit rows are padded to 32 bits).
TEST_P(X11ReadTest, ReadsTheDrawnPixelsThroughBothPaths)
{
    const SDepthCase& c = GetParam();
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(c.depth));
    CTestClient client(server.Display());
    ASSERT_TRUE(client.IsConnected());
    const int drawnWidth = 34;
    const int drawnHeight = 21;
    const std::vector<std::uint32_t> drawn = Pattern(drawnWidth, drawnHeight, c.valueMask);
    client.PutPixels(client.Root(), 40, 30, drawnWidth, drawnHeight, c.bytesPerPixel, drawn);

    const ScreenRect rect{41, 31, 41 + 33, 31 + 19};
    std::vector<std::vector<std::uint8_t>> screens;
    for (const EScreenReadPath path : {EScreenReadPath::SharedMemoryFirst, EScreenReadPath::GetImageOnly}) {
        CX11ScreenBackend backend(path, server.Display());
        SScreenInfo info;
        ASSERT_EQ(backend.Open(info), EScreenOpen::Opened);
        EXPECT_EQ(backend.UsesSharedMemory(), path == EScreenReadPath::SharedMemoryFirst);
        EXPECT_EQ(info.width, 320);
        EXPECT_EQ(info.height, 240);
        EXPECT_EQ(info.format, c.format);
        std::vector<std::uint8_t> screen(320u * 240u * static_cast<unsigned>(c.bytesPerPixel), 0xEE);
        ASSERT_TRUE(backend.ReadRect(rect, screen));
        screens.push_back(std::move(screen));
    }
    const std::vector<std::uint8_t>& screen = screens[0];
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            std::uint32_t value = 0;
            for (int i = 0; i < c.bytesPerPixel; ++i)
                value |= std::uint32_t{screen[static_cast<std::size_t>((y * 320 + x) * c.bytesPerPixel + i)]}
                         << (8 * i);
            ASSERT_EQ(value & c.valueMask, drawn[static_cast<std::size_t>((y - 30) * drawnWidth + (x - 40))])
                << x << "," << y;
        }
    }
    // Outside the rectangle nothing was written.
    EXPECT_EQ(screen[0], 0xEE);
    EXPECT_EQ(screens[1], screens[0]);
}

INSTANTIATE_TEST_SUITE_P(Depths, X11ReadTest,
                         ::testing::Values(SDepthCase{24, 4, 0xFFFFFF,
                                                      PixelFormat{32, 32, 1, 1, 255, 255, 255, 16, 8, 0}},
                                           SDepthCase{16, 2, 0xFFFF, PixelFormat{16, 16, 1, 1, 31, 63, 31, 11, 5, 0}}),
                         [](const auto& info) { return "Depth" + std::to_string(info.param.depth); });

TEST(X11SurfaceTest, PaletteDisplayDoesNotOpenAndSaysNothing)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(8));
    const CScopedEnv display("DISPLAY", server.Display());
    CX11ScreenBackend backend({}, server.Display());
    SScreenInfo info;
    EXPECT_EQ(backend.Open(info), EScreenOpen::Palette);

    CFrameCodec codec;
    CCollectHost host;
    CCustomEvents events(CMonotonicClock::Instance());
    CScreenSurface surface(backend, codec, host, events);
    EXPECT_FALSE(surface.Open({}));
    EXPECT_EQ(host.lastError, "");
    EXPECT_EQ(surface.Sink(), nullptr);
}

// Takes the hook's messages out of the queue for up to limit, until done()
// holds.
template <typename Done>
bool Collect(CThreadMessageQueue& queue, std::vector<MSG>& messages, std::chrono::milliseconds limit, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        MSG msg;
        while (queue.PeekMessage(&msg, PM_REMOVE) != FALSE)
            messages.push_back(msg);
        if (done())
            return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        queue.Wait(static_cast<int>(left.count()));
    }
    return true;
}

TEST(X11HookTest, DrawingAndPointerArePostedToTheSink)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(24));
    const CScopedEnv display("DISPLAY", server.Display());
    CTestClient client(server.Display());
    ASSERT_TRUE(client.IsConnected());
    const xcb_window_t window = client.MapWindow(100, 60, 80, 70);

    const SCaptureMessages& ids = SCaptureMessages::Get();
    CThreadMessageQueue queue;
    ASSERT_NE(SetHook(queue.GetSafeHwnd(), ids.drawRect, ids.copyRect, ids.mouse), FALSE);
    std::vector<MSG> messages;
    // The pointer's first position is posted at once.
    ASSERT_TRUE(Collect(queue, messages, 5s, [&] { return !messages.empty(); }));

    // Drawing inside a window is drawing on the screen: the rectangles
    // posted cover it (in root coordinates, right and bottom exclusive).
    client.Fill(window, 0xFF0000, {10, 20, 30, 15});
    const ScreenRect drawn{110, 80, 140, 95};
    const auto covered = [&] {
        CRegion left;
        left.AddRect(drawn);
        for (const MSG& msg : messages)
            if (msg.message == ids.drawRect)
                left.SubtractRect({FlareboxLowSigned(msg.wParam), FlareboxHighSigned(msg.wParam),
                                   FlareboxLowSigned(static_cast<std::uintptr_t>(msg.lParam)),
                                   FlareboxHighSigned(static_cast<std::uintptr_t>(msg.lParam))});
        return !left.HoldsRegion();
    };
    EXPECT_TRUE(Collect(queue, messages, 5s, covered));
    for (const MSG& msg : messages)
        EXPECT_NE(msg.message, ids.copyRect);

    // Moves and clicks: position and buttons 1-5 in bits 0-4.
    const auto sawMouse = [&](int x, int y, WPARAM buttons) {
        return [&messages, &ids, x, y, buttons] {
            for (const MSG& msg : messages)
                if (msg.message == ids.mouse && msg.wParam == buttons &&
                    FlareboxLowSigned(static_cast<std::uintptr_t>(msg.lParam)) == x &&
                    FlareboxHighSigned(static_cast<std::uintptr_t>(msg.lParam)) == y)
                    return true;
            return false;
        };
    };
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "123", "77"}), 0);
    EXPECT_TRUE(Collect(queue, messages, 5s, sawMouse(123, 77, 0)));
    ASSERT_EQ(RunProgram({"xdotool", "mousedown", "1"}), 0);
    EXPECT_TRUE(Collect(queue, messages, 5s, sawMouse(123, 77, 0x01)));
    ASSERT_EQ(RunProgram({"xdotool", "mousedown", "3"}), 0);
    EXPECT_TRUE(Collect(queue, messages, 5s, sawMouse(123, 77, 0x05)));
    ASSERT_EQ(RunProgram({"xdotool", "mouseup", "1", "mouseup", "3"}), 0);
    EXPECT_TRUE(Collect(queue, messages, 5s, sawMouse(123, 77, 0)));

    EXPECT_NE(UnSetHook(queue.GetSafeHwnd()), FALSE);
    EXPECT_EQ(UnSetHook(queue.GetSafeHwnd()), FALSE);
    // Nothing arrives once the hook is removed (what it posted before is
    // taken out first).
    MSG left;
    while (queue.PeekMessage(&left, PM_REMOVE) != FALSE) {
    }
    messages.clear();
    client.Fill(client.Root(), 0x00FF00, {0, 0, 50, 50});
    Collect(queue, messages, 200ms, [] { return false; });
    EXPECT_TRUE(messages.empty());
}

// A surface open on a private server, with the hook's display the same.
class X11SurfaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(24));
        m_display.emplace("DISPLAY", m_server.Display());
        m_client = std::make_unique<CTestClient>(m_server.Display());
        ASSERT_TRUE(m_client->IsConnected());
        m_backend = std::make_unique<CX11ScreenBackend>(EScreenReadPath::SharedMemoryFirst, m_server.Display());
        m_surface = std::make_unique<CScreenSurface>(*m_backend, m_codec, m_host, m_events);
    }
    void TearDown() override
    {
        if (m_surface)
            m_surface->Close();
        g_courseType = 0;
    }

    CPrivateXServer m_server;
    std::optional<CScopedEnv> m_display;
    std::unique_ptr<CTestClient> m_client;
    CTempTree m_tree;
    CFrameCodec m_codec;
    CCollectHost m_host;
    CCustomEvents m_events{CMonotonicClock::Instance(), m_tree.Root() + "/"};
    std::unique_ptr<CX11ScreenBackend> m_backend;
    std::unique_ptr<CScreenSurface> m_surface;
};

std::vector<std::uint32_t> CursorValues(const std::vector<std::uint8_t>& record)
{
    const auto cursor = CRecordView(record).Cursor();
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

TEST_F(X11SurfaceFixture, PointerShapeOfTheWindowUnderThePointerBecomesACursorRecord)
{
    const xcb_cursor_t cursor = m_client->MakeHalfCursor();
    m_client->MapWindow(20, 20, 100, 80, cursor);
    xcb_warp_pointer(m_client->Connection(), XCB_NONE, m_client->Root(), 0, 0, 0, 0, 50, 60);
    m_client->Sync();
    ASSERT_TRUE(m_surface->Open({}));
    ASSERT_TRUE(WaitFor(
        [&] {
            m_host.records.clear();
            m_surface->SendCursor(9, 50, 60, 0);
            return m_host.records.size() == 1 && CRecordView(m_host.records[0]).Cursor()->shape.width == 16;
        },
        5s));

    const auto record = CRecordView(m_host.records[0]).Cursor();
    EXPECT_NE(record->shape.cursorId, 0u);
    EXPECT_EQ(record->shape.flags, CURSOR_FLAG_COLOUR);
    EXPECT_EQ(record->shape.height, 16);
    EXPECT_EQ(record->shape.x, 50 - 3);
    EXPECT_EQ(record->shape.y, 60 - 4);
    std::vector<std::uint32_t> expected(512, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * 16 + x);
            if (y >= 8)
                expected[at] = 0x00FFFFFF; // transparent: AND set, colour 0
            else
                expected[256 + at] = x < 8 ? 0x000000FFu : 0x00FF0000u; // red, blue as 0x00BBGGRR
        }
    }
    EXPECT_EQ(CursorValues(m_host.records[0]), expected);
}

TEST_F(X11SurfaceFixture, ActiveWindowTitleBecomesAnEventAndALogLine)
{
    SSurfaceSettings settings;
    settings.record = true;
    ASSERT_TRUE(m_surface->Open(settings));
    const std::string logPath = m_events.TitleLog().Path();
    ASSERT_FALSE(logPath.empty());

    const xcb_window_t window = m_client->MapWindow(30, 40, 100, 50);
    m_client->SetCardinals(m_client->Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
    m_client->SetCardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {2, 3, 20, 4});
    m_client->SetText(window, "_NET_WM_NAME", "数学 &<> 课件");

    ScreenRect rect;
    ASSERT_TRUE(m_surface->CheckForeground(61500, rect));
    // The window's rectangle includes the frame the window manager draws.
    EXPECT_EQ(rect, (ScreenRect{28, 20, 133, 94}));
    ASSERT_EQ(m_host.records.size(), 1u);
    const auto event = CRecordView(m_host.records[0]).CustomEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventType, 0u);
    const std::string gb18030 = "\xCA\xFD\xD1\xA7 &<> \xBF\xCE\xBC\xFE";
    EXPECT_EQ(std::string(event->text), gb18030);

    // The same title again, then an empty one: no event.
    ASSERT_TRUE(m_surface->CheckForeground(62000, rect));
    m_client->SetText(window, "_NET_WM_NAME", "");
    ASSERT_TRUE(m_surface->CheckForeground(63000, rect));
    EXPECT_EQ(m_host.records.size(), 1u);

    m_surface->Close();
    EXPECT_EQ(ReadFileText(logPath), "<item time=\"61\">\xCA\xFD\xD1\xA7 &amp;&lt;&gt; \xBF\xCE\xBC\xFE</item>\n");
}

// The window picker's query: down the pointer's child chain to the window
// with WM_STATE (the client inside a window manager's frame), else the
// root's child on the chain (no window manager).
TEST_F(X11SurfaceFixture, TheWindowUnderThePointerIsTheClientWithWmState)
{
    xcb_connection_t* connection = m_client->Connection();
    const auto child = [connection](xcb_window_t parent, int x, int y, int width, int height) {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        xcb_map_window(connection, window);
        return window;
    };
    // A managed window: a frame with the client inside, the client's own
    // child under the pointer.
    const xcb_window_t frame = m_client->MapWindow(10, 10, 150, 100);
    const xcb_window_t client = child(frame, 5, 20, 140, 75);
    const xcb_window_t button = child(client, 10, 10, 40, 20);
    const std::uint32_t normalState[] = {1, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, m_client->Atom("WM_STATE"),
                        m_client->Atom("WM_STATE"), 32, 2, normalState);
    const char wmClass[] = "lesson\0Lesson";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);
    m_client->SetText(client, "_NET_WM_NAME", "课件");
    // An unmanaged top-level window with a child.
    const xcb_window_t bare = m_client->MapWindow(200, 10, 100, 100);
    child(bare, 10, 10, 50, 50);
    m_client->Sync();
    ASSERT_NE(button, 0u);

    CX11ScreenBackend backend;
    SScreenInfo info;
    ASSERT_EQ(backend.Open(info), EScreenOpen::Opened);
    const auto pointAt = [this](int x, int y) {
        xcb_warp_pointer(m_client->Connection(), XCB_NONE, m_client->Root(), 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y));
        m_client->Sync();
    };

    SPointedWindow found;
    pointAt(30, 45); // on the client's button
    ASSERT_TRUE(backend.GetWindowUnderPointer(found));
    EXPECT_EQ(found.window, client);
    EXPECT_EQ(found.title, "课件");
    EXPECT_EQ(found.className, "Lesson");

    pointAt(220, 30); // on the bare window's child
    ASSERT_TRUE(backend.GetWindowUnderPointer(found));
    EXPECT_EQ(found.window, bare);
    EXPECT_EQ(found.title, "");
    EXPECT_EQ(found.className, "");

    pointAt(310, 200); // the bare root
    EXPECT_FALSE(backend.GetWindowUnderPointer(found));

    SPointedWindow described;
    EXPECT_TRUE(backend.DescribeWindow(client, described));
    EXPECT_EQ(described.className, "Lesson");
    xcb_destroy_window(connection, bare);
    m_client->Sync();
    EXPECT_FALSE(backend.DescribeWindow(bare, described)) << "a window that is gone";
    backend.Close();
}

TEST_F(X11SurfaceFixture, ScreenSizeChangeArrivesAsDisplayChange)
{
    ASSERT_TRUE(m_surface->Open({}));
    CCaptureSink* sink = m_surface->Sink();
    const auto takeChange = [sink] {
        sink->Wait(50);
        MSG msg;
        while (sink->Peek(msg))
            sink->Dispatch(msg);
        return sink->TakeDisplayChanged();
    };
    EXPECT_FALSE(takeChange());
    // xrandr changes the screen size first and then fails to fit the
    // server's one fixed output into it; the size change is what counts.
    RunProgram({"xrandr", "--fb", "300x200"});
    EXPECT_TRUE(WaitFor(takeChange, 5s));
}

} // namespace

namespace {

// The live capture on a private server, delivering into a collecting render.
class X11LiveCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(24));
        m_display.emplace("DISPLAY", m_server.Display());
        m_client = std::make_unique<CTestClient>(m_server.Display());
        ASSERT_TRUE(m_client->IsConnected());
    }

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

    void Start(std::int16_t type, std::uint32_t window = 0)
    {
        SCaptureParameters parameters;
        parameters.type = type;
        parameters.keyFrameInterval = 100;
        parameters.frameInterval = 20;
        parameters.colorDepth = 32;
        parameters.bmpWidth = 64;
        m_capture = std::make_unique<WLiveCapture>(
            parameters, [] { return std::make_shared<CX11ScreenBackend>(); }, CMonotonicClock::Instance(),
            m_logs.PathOf("") + "/");
        m_capture->Selection().SetWindowHandle(window);
        m_capture->AddRender(&m_render);
        ASSERT_EQ(m_render.Init(), 1);
        m_capture->SetFeedBackChanged();
        ASSERT_EQ(m_capture->Init(), 1);
        ASSERT_EQ(m_capture->Start(), 1);
        ASSERT_TRUE(m_capture->ThreadRunning());
    }

    // Decodes the records that arrived since the last call into the picture.
    void DecodeNew()
    {
        const std::vector<std::vector<std::uint8_t>> records = m_render.Records();
        for (; m_decoded < records.size(); ++m_decoded) {
            const CRecordView view(records[m_decoded]);
            if (view.Type() == static_cast<std::uint16_t>(StreamRecordType::Bitmap))
                EXPECT_TRUE(m_codec.DecodeRectToImage(records[m_decoded], m_image));
        }
    }

    bool PictureShows(int x, int y, const std::vector<std::uint32_t>& values, int width, int height)
    {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if ((m_pixels[static_cast<std::size_t>((y + row) * 320 + x + column)] & 0xFFFFFF) !=
                    values[static_cast<std::size_t>(row * width + column)])
                    return false;
        return true;
    }

    CPrivateXServer m_server;
    std::optional<CScopedEnv> m_display;
    std::unique_ptr<CTestClient> m_client;
    CTempTree m_logs;
    CollectRender m_render;
    std::unique_ptr<WLiveCapture> m_capture;
    CFrameCodec m_codec;
    std::vector<std::uint32_t> m_pixels = std::vector<std::uint32_t>(320 * 240, 0);
    Rgb32Image m_image{m_pixels.data(), 320, 240, 320};
    std::size_t m_decoded = 0;
};

TEST_F(X11LiveCaptureTest, TheFirstFrameAndLaterDrawingsDecodeToWhatWasDrawn)
{
    const std::vector<std::uint32_t> pattern = Pattern(64, 48, 0xFFFFFF);
    m_client->PutPixels(m_client->Root(), 40, 30, 64, 48, 4, pattern);
    Start(1);
    // The first frame: a key frame, then tiles, then the frame end.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& record : m_render.Records())
                if (CRecordView(record).Type() == static_cast<std::uint16_t>(StreamRecordType::FrameEnd))
                    return true;
            return false;
        },
        5s));
    EXPECT_EQ(CRecordView(m_render.Records().front()).Type(), static_cast<std::uint16_t>(StreamRecordType::KeyFrame));
    DecodeNew();
    EXPECT_TRUE(PictureShows(40, 30, pattern, 64, 48));

    // A later drawing arrives as bitmap records that cover it.
    m_client->Fill(m_client->Root(), 0xFF0000, {200, 150, 30, 20});
    const std::vector<std::uint32_t> red(30 * 20, 0xFF0000);
    EXPECT_TRUE(WaitFor(
        [&] {
            DecodeNew();
            return PictureShows(200, 150, red, 30, 20);
        },
        5s));
    EXPECT_TRUE(PictureShows(40, 30, pattern, 64, 48));
}

TEST_F(X11LiveCaptureTest, WindowModeFollowsAWindowThatXdotoolMoves)
{
    const xcb_window_t window = m_client->MapWindow(30, 20, 80, 60);
    Start(4, window);
    EXPECT_EQ(m_capture->CaptureRect(), (ScreenRect{30, 20, 110, 80}));
    ASSERT_EQ(RunProgram({"xdotool", "windowmove", std::to_string(window), "150", "100"}), 0);
    EXPECT_TRUE(WaitFor([&] { return m_capture->CaptureRect() == ScreenRect{150, 100, 230, 160}; }, 5s));
    ASSERT_EQ(RunProgram({"xdotool", "windowsize", std::to_string(window), "40", "30"}), 0);
    EXPECT_TRUE(WaitFor([&] { return m_capture->CaptureRect() == ScreenRect{150, 100, 190, 130}; }, 5s));
    // The key frame of the new size arrives.
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto records = m_render.Records();
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                const CRecordView view(*it);
                if (view.Type() == static_cast<std::uint16_t>(StreamRecordType::KeyFrame))
                    return view.Header().frameWidth == 40 && view.Header().frameHeight == 30;
            }
            return false;
        },
        5s));
}

} // namespace
