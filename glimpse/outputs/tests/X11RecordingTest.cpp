// A live capture of a private X server kept by the writer, continued by the
// appender, and played back by the file source: the played frames decode to
// the screen as it was.
#include "glimpse/outputs/FileAppender.h"
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/FlashMaker.h"
#include "glimpse/swf/tests/SwfTestSupport.h"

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
#include <map>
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
        return Capture(file, {{pixel, rect}});
    }

    // Paints the rectangles one after the other, each once the previous one
    // has passed through.
    template <typename FileRender>
    Records Capture(FileRender& file, const std::vector<std::pair<std::uint32_t, xcb_rectangle_t>>& paints)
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
        CPicture seen;
        std::size_t decoded = 0;
        for (const auto& [pixel, rect] : paints) {
            m_painter->Fill(pixel, rect);
            EXPECT_TRUE(WaitFor(
                [&] {
                    const Records records = after.Records();
                    seen.Decode(Records(records.begin() + static_cast<std::ptrdiff_t>(decoded), records.end()));
                    decoded = records.size();
                    return seen.Shows(pixel, rect);
                },
                5s));
        }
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

// The pictures of a section's bitmap shapes painted in order, each at its
// shape's bounds (ratio 20, 32-bit bitmaps as 0, R, G, B).
std::vector<std::uint32_t> ComposeSection(const swftest::Movie& movie)
{
    std::vector<std::uint32_t> pixels(WIDTH * HEIGHT, 0);
    std::map<std::uint16_t, swftest::Lossless> bitmaps;
    for (const swftest::Tag& tag : movie.tags) {
        if (tag.code == 20) {
            auto bitmap = swftest::ParseLossless(tag.body);
            EXPECT_TRUE(bitmap && bitmap->format == 5);
            if (bitmap)
                bitmaps[bitmap->id] = *bitmap;
        }
        if (tag.code != 32)
            continue;
        const auto shape = swftest::ParseDefineShape(tag.body, 3);
        if (!shape)
            continue;
        const auto fill = std::find_if(shape->fills.begin(), shape->fills.end(), [&](const swftest::FillStyle& style) {
            return bitmaps.count(style.bitmapId) > 0;
        });
        if (fill == shape->fills.end())
            continue;
        const swftest::Lossless& bitmap = bitmaps[fill->bitmapId];
        const int left = shape->bounds.xmin / 20;
        const int top = shape->bounds.ymin / 20;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) {
                const std::uint8_t* argb = bitmap.inflated.data() + (y * bitmap.width + x) * 4;
                pixels[static_cast<std::size_t>((top + y) * WIDTH + left + x)] =
                    static_cast<std::uint32_t>(argb[1]) << 16 | argb[2] << 8 | argb[3];
            }
    }
    return pixels;
}

TEST_F(X11RecordingTest, ARecordingPlayedBySectionsBecomesFlashSectionsOfTheScreen)
{
    const xcb_rectangle_t red{200, 150, 30, 20};
    {
        CFileWriter writer(Path());
        // A later change keeps the red frame away from the file's end.
        Capture(writer, {{0xFF0000, red}, {0x00FF00, {0, 0, 2, 2}}});
    }
    CFileSource source(Path(), CMonotonicClock::Instance());
    CollectRender played;
    played.Init();
    CFlashMaker maker(SFlashMakerSettings{100, 0, m_folder.Root(), true, 20});
    source.AddRender(&played);
    source.AddRender(&maker);
    ASSERT_EQ(source.Init(), 1);
    ASSERT_EQ(maker.Init(), 1);
    const std::int32_t total = source.GetTotalLength();
    ASSERT_GT(total, 0);
    // A section reads on to the first record after its end, so the last
    // one ends before the file's last record.
    for (std::int32_t begin = 0, end = 0; begin < total - 1; begin = end) {
        end = std::min(total - 1, begin + 200);
        ASSERT_EQ(source.PlaySection(begin, end), 1) << begin << " " << end;
    }
    maker.Close();
    source.Close();
    source.RemoveRender(&maker);
    source.RemoveRender(&played);

    std::string error;
    const auto movie = swftest::ParseMovie(swftest::ReadBytes(m_folder.PathOf("section1.swf")), error);
    ASSERT_TRUE(movie.has_value()) << error;
    for (const std::string& problem : swftest::CheckMovie(*movie))
        ADD_FAILURE() << problem;
    std::string parserOutput;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-m", "yaswfp.swfparser", "-e", m_folder.PathOf("section1.swf")},
                         &parserOutput),
              0)
        << parserOutput;
    EXPECT_NE(ReadFileText(m_folder.PathOf("flarebox.xml")).find("section1.swf"), std::string::npos);

    CPicture expected;
    expected.Decode(played.Records());
    ASSERT_TRUE(expected.Shows(0xFF0000, red));
    const std::vector<std::uint32_t> composed = ComposeSection(*movie);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const xcb_rectangle_t pixel{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1};
            ASSERT_TRUE(expected.Shows(composed[static_cast<std::size_t>(y * WIDTH + x)], pixel))
                << "pixel " << x << ", " << y;
        }
}

} // namespace
