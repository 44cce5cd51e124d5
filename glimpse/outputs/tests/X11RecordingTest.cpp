// A live capture of a private X server kept by the writer, continued by the
// appender, and played back by the file source: the played frames decode to
// the screen as it was.
#include "glimpse/outputs/FileAppender.h"
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/FileWriter.h"

#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"
#include "tests/support/PrivateXServer.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/RecordingFile.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/tests/support/CollectRender.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

using Records = std::vector<std::vector<std::uint8_t>>;

// Fills rectangles of the root window of a display.
class CPainter
{
public:
    explicit CPainter(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, m_root, 0, nullptr);
    }
    ~CPainter() { xcb_disconnect(m_connection); }
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    bool IsConnected() const { return m_root != XCB_NONE; }

    void Fill(std::uint32_t pixel, const xcb_rectangle_t& rect)
    {
        xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &pixel);
        xcb_poly_fill_rectangle(m_connection, m_root, m_gc, 1, &rect);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_gcontext_t m_gc = 0;
};

// The picture that records draw, decoded in order.
class CPicture
{
public:
    void Decode(const Records& records)
    {
        for (const auto& record : records) {
            if (CRecordView(record).Type() == static_cast<std::uint16_t>(StreamRecordType::Bitmap)) {
                EXPECT_TRUE(m_codec.DecodeRectToImage(record, m_image));
            }
        }
    }
    bool Shows(std::uint32_t pixel, const xcb_rectangle_t& rect) const
    {
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                if ((m_pixels[static_cast<std::size_t>(y * WIDTH + x)] & 0xFFFFFF) != pixel)
                    return false;
        return true;
    }

private:
    CFrameCodec m_codec;
    std::vector<std::uint32_t> m_pixels = std::vector<std::uint32_t>(WIDTH * HEIGHT, 0);
    Rgb32Image m_image{m_pixels.data(), WIDTH, HEIGHT, WIDTH};
};

class X11RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(24, {}, WIDTH, HEIGHT));
        m_display.emplace("DISPLAY", m_server.Display());
        m_painter = std::make_unique<CPainter>(m_server.Display());
        ASSERT_TRUE(m_painter->IsConnected());
    }

    void TearDown() override { EXPECT_EQ(CStreamBuffer::LiveHolders(), 0); }

    // Captures the screen into file (with a fresh writer or an appender),
    // paints rect while it runs and stops once a frame showing it has
    // passed through. Returns what the file render's successor saw.
    template <typename FileRender>
    Records Capture(FileRender& file, std::uint32_t pixel, const xcb_rectangle_t& rect)
    {
        SCaptureParameters parameters;
        parameters.type = 1;
        parameters.keyFrameInterval = 100;
        parameters.frameInterval = 20;
        parameters.colorDepth = 32;
        parameters.bmpWidth = 64;
        WLiveCapture capture(
            parameters, [] { return std::make_shared<CX11ScreenBackend>(); }, CMonotonicClock::Instance(),
            m_folder.PathOf("") + "/");
        CollectRender after;
        capture.AddRender(&file);
        capture.AddRender(&after);
        EXPECT_EQ(file.Init(), 1);
        after.Init();
        capture.SetFeedBackChanged();
        EXPECT_EQ(capture.Init(), 1);
        EXPECT_EQ(capture.Start(), 1);
        EXPECT_TRUE(WaitFor([&] { return after.Count() > 0; }, 5s));
        m_painter->Fill(pixel, rect);
        CPicture seen;
        std::size_t decoded = 0;
        EXPECT_TRUE(WaitFor(
            [&] {
                const Records records = after.Records();
                seen.Decode(Records(records.begin() + static_cast<std::ptrdiff_t>(decoded), records.end()));
                decoded = records.size();
                return seen.Shows(pixel, rect);
            },
            5s));
        capture.Stop();
        capture.Close();
        file.Close();
        capture.RemoveRender(&file);
        capture.RemoveRender(&after);
        return after.Records();
    }

    // Plays the whole file through a file source until its index record.
    Records Play()
    {
        CFileSource source(Path(), CMonotonicClock::Instance());
        CollectRender render;
        render.Init();
        source.AddRender(&render);
        EXPECT_EQ(source.Init(), 1);
        EXPECT_EQ(source.Start(), 1);
        EXPECT_TRUE(WaitFor(
            [&] {
                const Records records = render.Records();
                return !records.empty() &&
                       CRecordView(records.back()).Type() == static_cast<std::uint16_t>(StreamRecordType::Index);
            },
            10s));
        source.Close();
        source.RemoveRender(&render);
        return render.Records();
    }

    SRecordingIndex Index()
    {
        SRecordingIndex index;
        std::FILE* file = std::fopen(Path().c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            EXPECT_TRUE(ReadRecordingIndex(file, index));
            std::fclose(file);
        }
        return index;
    }

    std::string Path() const { return m_folder.PathOf("capture.qvx"); }

    CPrivateXServer m_server;
    std::optional<CScopedEnv> m_display;
    std::unique_ptr<CPainter> m_painter;
    CTempTree m_folder;
};

TEST_F(X11RecordingTest, ACapturedFilePlaysBackToTheScreenAsItWasAndAnAppendedOneToo)
{
    const xcb_rectangle_t red{200, 150, 30, 20};
    const xcb_rectangle_t blue{60, 40, 24, 16};
    {
        CFileWriter writer(Path());
        Capture(writer, 0xFF0000, red);
    }
    const std::uint32_t firstDuration = Index().durationMs;
    EXPECT_GT(firstDuration, 0u);
    {
        CPicture played;
        played.Decode(Play());
        EXPECT_TRUE(played.Shows(0xFF0000, red));
    }

    Records appended;
    {
        CFileAppender appender(Path());
        appended = Capture(appender, 0x0000FF, blue);
    }
    ASSERT_FALSE(appended.empty());
    // The new part starts at the old duration and the file lasts until its
    // last record.
    EXPECT_EQ(CRecordView(appended.front()).Header().timeMs, firstDuration);
    // No-change records are not stored, and so not shifted either.
    std::uint32_t lastStoredMs = 0;
    for (const auto& record : appended)
        if (CRecordView(record).Type() != static_cast<std::uint16_t>(StreamRecordType::NoChange))
            lastStoredMs = CRecordView(record).Header().timeMs;
    EXPECT_EQ(Index().durationMs, lastStoredMs);
    EXPECT_GE(Index().durationMs, firstDuration);
    CPicture played;
    played.Decode(Play());
    EXPECT_TRUE(played.Shows(0xFF0000, red));
    EXPECT_TRUE(played.Shows(0x0000FF, blue));
}

} // namespace
