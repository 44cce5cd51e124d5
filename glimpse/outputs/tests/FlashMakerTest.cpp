// The flash section maker fed record by record: frame numbering, section cuts,
// shapes, the cursor, flarebox.xml byte by byte, and every section file read
// back by the test-side SWF reader, Debian's SWF parser and ffmpeg.
#include "glimpse/outputs/FlashMaker.h"
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/ScriptSource.h"
#include "glimpse/swf/SwfCharacterId.h"
#include "glimpse/swf/tests/SwfTestSupport.h"

#include <zlib.h>

#include <filesystem>
#include <random>

using namespace swftest;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t TAG_PLACE_OBJECT2 = 26;
constexpr std::uint16_t TAG_REMOVE_OBJECT = 5;
constexpr std::uint16_t TAG_LOSSLESS = 20;
constexpr std::uint16_t TAG_LOSSLESS2 = 36;

// Pixels of a rectangle in the record layout, one value a pixel (BGR233 for
// 8 bits, 0x00RRGGBB for 32 bits), little-endian.
Bytes RawPixels(const std::vector<std::uint32_t>& values, int bitsPerPixel)
{
    Bytes data;
    for (std::uint32_t value : values)
        for (int i = 0; i < bitsPerPixel / 8; ++i)
            data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return data;
}

Bytes Raw(std::uint32_t timeMs, const ScreenRect& rect, const std::vector<std::uint32_t>& values, int bitsPerPixel = 32,
          std::uint16_t width = 64, std::uint16_t height = 48)
{
    return MakeBitmapRecord({width, height, timeMs}, static_cast<std::uint16_t>(bitsPerPixel), BitmapEncoding::Raw,
                            rect, RawPixels(values, bitsPerPixel));
}

// A rectangle of one colour.
Bytes Solid(std::uint32_t timeMs, const ScreenRect& rect, std::uint32_t value, int bitsPerPixel = 32,
            std::uint16_t width = 64, std::uint16_t height = 48)
{
    return Raw(timeMs, rect, std::vector<std::uint32_t>(static_cast<std::size_t>(rect.Width() * rect.Height()), value),
               bitsPerPixel, width, height);
}

// The zlib level-9 size of 32-bit pixels in SWF order (0, R, G, B).
std::size_t CompressedSwfPixels(const std::vector<std::uint32_t>& values)
{
    Bytes pixels;
    for (std::uint32_t value : values)
        for (int shift : {24, 16, 8, 0})
            pixels.push_back(static_cast<std::uint8_t>(value >> shift));
    uLongf length = compressBound(static_cast<uLong>(pixels.size()));
    Bytes compressed(length);
    compress2(compressed.data(), &length, pixels.data(), static_cast<uLong>(pixels.size()), 9);
    return length;
}

std::vector<std::uint32_t> Noise(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> values(count);
    for (auto& value : values)
        value = random() & 0xFFFFFF;
    return values;
}

// A cursor record over the given AND and XOR planes (one word a pixel each).
Bytes Cursor(std::uint32_t timeMs, std::uint32_t id, std::uint16_t flags, std::uint16_t width, std::uint16_t height,
             const std::vector<std::uint32_t>& andPlane, const std::vector<std::uint32_t>& xorPlane,
             std::int16_t x = 10, std::int16_t y = 12)
{
    Bytes planes = RawPixels(andPlane, 32);
    const Bytes colours = RawPixels(xorPlane, 32);
    planes.insert(planes.end(), colours.begin(), colours.end());
    uLongf length = compressBound(static_cast<uLong>(planes.size()));
    Bytes compressed(length);
    compress2(compressed.data(), &length, planes.data(), static_cast<uLong>(planes.size()), 9);
    compressed.resize(length);
    return MakeCursorRecord({64, 48, timeMs}, CursorShape{id, flags, width, height, x, y}, compressed);
}

// A 1 x 2 cursor: a transparent pixel and an opaque red one.
Bytes RedCursor(std::uint32_t timeMs, std::uint32_t id, std::uint16_t flags = 0)
{
    return Cursor(timeMs, id, flags, 2, 1, {0x00FFFFFF, 0}, {0, 0x0000FF});
}

std::vector<std::uint16_t> PlacedIds(const std::vector<Tag>& frame)
{
    std::vector<std::uint16_t> ids;
    for (const Tag& tag : frame)
        if (tag.code == TAG_PLACE_OBJECT2)
            if (auto place = ParsePlaceObject2(tag.body); place && place->characterId)
                ids.push_back(*place->characterId);
    return ids;
}

std::vector<std::uint16_t> RemovedIds(const std::vector<Tag>& frame)
{
    std::vector<std::uint16_t> ids;
    for (const Tag& tag : frame)
        if (tag.code == TAG_REMOVE_OBJECT)
            ids.push_back(ReadLe16(tag.body.data(), 0));
    return ids;
}

std::vector<Lossless> Bitmaps(const std::vector<Tag>& tags)
{
    std::vector<Lossless> bitmaps;
    for (const Tag& tag : tags)
        if (tag.code == TAG_LOSSLESS || tag.code == TAG_LOSSLESS2)
            if (auto bitmap = ParseLossless(tag.body))
                bitmaps.push_back(*bitmap);
    return bitmaps;
}

Bytes Hex(std::initializer_list<int> bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class FlashMakerTest : public SwfTest
{
protected:
    void TearDown() override
    {
        if (m_maker)
            m_source.RemoveRender(m_maker.get());
    }

    CFlashMaker& Make(std::int32_t rate, std::int32_t sectionSize = 0x7FFFFF, std::int32_t ratio = 20, bool xml = true)
    {
        if (m_maker)
            m_source.RemoveRender(m_maker.get());
        m_maker = std::make_unique<CFlashMaker>(SFlashMakerSettings{rate, sectionSize, m_tree.Root(), xml, ratio});
        m_maker->SetOwner(&m_owner);
        EXPECT_EQ(m_maker->Init(), 1);
        m_source.AddRender(m_maker.get());
        return *m_maker;
    }

    int Receive(const Bytes& record)
    {
        CStreamBuffer* holder = CStreamBuffer::Create(record);
        const int result = m_maker->Receive(holder);
        holder->Release();
        return result;
    }

    void Feed(const std::vector<Bytes>& records)
    {
        for (const Bytes& record : records)
            m_source.DeliverRecord(record);
    }

    std::string SectionPath(int n) const { return m_tree.PathOf("section" + std::to_string(n) + ".swf"); }

    // Reads a section back and runs every structural check on it.
    Movie Section(int n, bool outsideParser = true)
    {
        const std::string path = SectionPath(n);
        std::string error;
        auto parsed = ParseMovie(ReadBytes(path), error);
        EXPECT_TRUE(parsed.has_value()) << path << ": " << error;
        if (!parsed)
            return {};
        for (const std::string& problem : CheckMovie(*parsed))
            ADD_FAILURE() << path << ": " << problem;
        if (outsideParser)
            ExpectSwfParserAccepts(path);
        return *parsed;
    }

    std::vector<std::string> SectionFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_tree.Root()))
            if (entry.path().extension() == ".swf")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Xml() const { return ReadFileText(m_tree.PathOf("flarebox.xml")); }

    // The totalframe values of flarebox.xml, in order.
    std::vector<int> TotalFrames() const
    {
        std::vector<int> frames;
        const std::string xml = Xml();
        const std::string key = "totalframe=\"";
        for (auto at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1))
            frames.push_back(std::stoi(xml.substr(at + key.size())));
        return frames;
    }

    bool DecodeFirstFrame(const std::string& swfPath, Bytes& rgb)
    {
        const std::string outPath = m_tree.PathOf("frame.raw");
        std::string output;
        const int status = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", swfPath, "-frames:v", "1", "-f",
                                       "rawvideo", "-pix_fmt", "rgb24", outPath},
                                      &output);
        EXPECT_EQ(status, 0) << output;
        rgb = ReadBytes(outPath);
        return status == 0;
    }

    FakeOwner m_owner;
    ScriptSource m_source;
    std::unique_ptr<CFlashMaker> m_maker;
};

TEST_F(FlashMakerTest, InitRefusesRatesAndRatiosItCannotWrite)
{
    struct Case
    {
        std::int32_t rate;
        std::int32_t ratio;
        int result;
    };
    for (const Case c : {Case{0, 20, 0}, {-5, 20, 0}, {256, 20, 0}, {5, 0, 0}, {5, -20, 0}, {255, 20, 1}, {1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " ratio " << c.ratio);
        m_owner.SetLastError("");
        CFlashMaker maker(SFlashMakerSettings{c.rate, 100, m_tree.Root(), true, c.ratio});
        maker.SetOwner(&m_owner);
        EXPECT_EQ(maker.Init(), c.result);
        EXPECT_EQ(maker.Running(), c.result);
        EXPECT_EQ(m_owner.LastError(), c.result == 0 ? "启动失败" : "");
    }
}

TEST_F(FlashMakerTest, RecordsFallIntoTheFramesOfTheirTime)
{
    Make(5);
    Feed({Solid(1000, {0, 0, 8, 8}, 0x112233), Solid(1600, {8, 8, 16, 16}, 0x445566), Solid(1900, {20, 0, 24, 4}, 1)});
    // A ZlibStream record that joins its stream late does not decode and
    // marks nothing.
    EXPECT_EQ(Receive(MakeBitmapRecord({64, 48, 1900}, 32, BitmapEncoding::ZlibStream, {30, 30, 32, 32}, Bytes(20, 7))),
              -1);
    m_maker->Close();
    const auto frames = FramesOf(Section(1));
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(PlacedIds(frames[0]).size(), 1u);
    EXPECT_TRUE(PlacedIds(frames[1]).empty());
    EXPECT_TRUE(PlacedIds(frames[2]).empty());
    EXPECT_EQ(PlacedIds(frames[3]).size(), 1u) << "(600 x 5) / 1000 = frame 3";
    EXPECT_EQ(PlacedIds(frames[4]).size(), 1u) << "the last frame is flushed at Close";
    EXPECT_EQ(TotalFrames(), std::vector<int>{5}) << "frames 0 to 4, as the header says";
}

TEST_F(FlashMakerTest, ASectionsHeaderAndXmlCountTheFramesUpToTheLastRecordStillOrNot)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> records;
        int frames; // rate 5: up to the last record's time, and the frames that hold something
    };
    // A still screen: one picture, then a NoChange record every 100 ms for 3 s.
    std::vector<Bytes> still{Solid(0, {0, 0, 64, 48}, 1)};
    for (std::uint32_t ms = 100; ms <= 3000; ms += 100)
        still.push_back(MakeNoChangeRecord({64, 48, ms}));
    // A changing screen: a change every 500 ms for 3 s, then still until 3.4 s.
    std::vector<Bytes> changing;
    for (std::uint32_t ms = 0; ms <= 3000; ms += 500)
        changing.push_back(Solid(ms, {static_cast<int>(ms / 100), 0, static_cast<int>(ms / 100) + 4, 4}, ms));
    changing.push_back(MakeNoChangeRecord({64, 48, 3400}));
    // Still: 3 s at 5 frames a second. Changing: up to 3.4 s.
    const Case cases[] = {{"still", still, 15}, {"changing", changing, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : SectionFiles())
            std::filesystem::remove(m_tree.PathOf(name));
        Make(5);
        Feed(c.records);
        m_maker->Close();
        EXPECT_EQ(TotalFrames(), std::vector<int>{c.frames});
        const Movie movie = Section(1, false);
        EXPECT_EQ(movie.header.frameCount, c.frames) << "the header agrees with flarebox.xml";
        EXPECT_EQ(FramesOf(movie).size(), static_cast<std::size_t>(c.frames)) << "and so do the shown frames";
    }
}

TEST_F(FlashMakerTest, SectionsEndBySizeAfterThirtySecondsOrAfterTenMinutes)
{
    struct Case
    {
        const char* name;
        std::int32_t sectionSize;
        std::vector<Bytes> records;
        std::vector<int> totalFrames;
    };
    // Rate 2: a record every second, the screen changing by one pixel.
    std::vector<Bytes> everySecond;
    for (std::uint32_t s = 0; s <= 65; ++s)
        everySecond.push_back(Solid(s * 1000, {static_cast<int>(s % 60), 0, static_cast<int>(s % 60) + 1, 1}, s));
    // One pixel a second up to 40 s, then 64 x 32 of noise a second. A
    // section counts each bitmap's compressed size + 20; the first record
    // that sees 204800 bytes or more ends the section.
    std::vector<Bytes> growing;
    std::uint64_t counted = 0;
    int cutSecond = -1;
    for (std::uint32_t s = 0; s <= 80; ++s) {
        if (cutSecond < 0 && s >= 30 && counted >= 204800)
            cutSecond = static_cast<int>(s);
        const std::vector<std::uint32_t> values = s < 40 ? std::vector<std::uint32_t>{s} : Noise(64 * 32, s);
        growing.push_back(s < 40 ? Raw(s * 1000, {0, 0, 1, 1}, values) : Raw(s * 1000, {0, 0, 64, 32}, values));
        counted += CompressedSwfPixels(values) + 20;
    }
    ASSERT_GT(cutSecond, 50) << "the second section stays shorter than 30 s";
    // A record every 10 s up to 1250 s.
    std::vector<Bytes> long_;
    for (std::uint32_t s = 0; s <= 1250; s += 10)
        long_.push_back(Solid(s * 1000, {0, 0, 2, 2}, s));

    const std::vector<Case> cases{
        // The last section counts the frame its last picture is placed in.
        {"size 0", 0, everySecond, {60, 60, 11}},
        {"size 200", 200, growing, {2 * cutSecond, 2 * (80 - cutSecond) + 1}},
        {"600 s", 0xFFFFFF, long_, {1200, 1200, 101}},
        {"top byte of the size ignored", 0x7F000000, everySecond, {60, 60, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : SectionFiles())
            std::filesystem::remove(m_tree.PathOf(name));
        Make(2, c.sectionSize);
        Feed(c.records);
        m_maker->Close();
        EXPECT_EQ(TotalFrames(), c.totalFrames);
        ASSERT_EQ(SectionFiles().size(), c.totalFrames.size());
        // Every later section opens with a key image of the whole screen.
        for (std::size_t n = 2; n <= c.totalFrames.size(); ++n) {
            const auto frames = FramesOf(Section(static_cast<int>(n), n == 2));
            ASSERT_FALSE(frames.empty());
            const auto bitmaps = Bitmaps(frames[0]);
            ASSERT_FALSE(bitmaps.empty());
            EXPECT_EQ(bitmaps[0].width, 64);
            EXPECT_EQ(bitmaps[0].height, 48);
        }
    }
}

TEST_F(FlashMakerTest, MappedBitmapsArePaddedToWholeWordsAndTrueColourOnesAreNot)
{
    struct Case
    {
        int bitsPerPixel;
        std::uint8_t format;
        int bitmapWidth;
    };
    for (const Case c : {Case{8, 3, 8}, {32, 5, 5}}) {
        SCOPED_TRACE(c.bitsPerPixel);
        Make(5);
        // A 5 x 2 rectangle at the right edge of a 10-pixel-wide screen: the
        // padding pixels are the first ones of the next row.
        std::vector<std::uint32_t> first(20);
        for (std::uint32_t i = 0; i < 20; ++i)
            first[i] = i + 1;
        Feed({Raw(0, {0, 0, 10, 2}, first, c.bitsPerPixel, 10, 2),
              Raw(400, {5, 0, 10, 2}, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, c.bitsPerPixel, 10, 2)});
        m_maker->Close();
        const auto frames = FramesOf(Section(1));
        ASSERT_GE(frames.size(), 3u);
        const auto bitmaps = Bitmaps(frames[2]);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].format, c.format);
        EXPECT_EQ(bitmaps[0].width, c.bitmapWidth);
        EXPECT_EQ(bitmaps[0].height, 2);
        if (c.bitsPerPixel == 8) {
            ASSERT_EQ(bitmaps[0].colorCountMinusOne, 255);
            const Bytes& inflated = bitmaps[0].inflated; // 256 RGB entries, then the pixels
            ASSERT_EQ(inflated.size(), 768u + 16u);
            EXPECT_EQ(Bytes(inflated.begin() + 768, inflated.end()),
                      Hex({31, 32, 33, 34, 35, 11, 12, 13, 36, 37, 38, 39, 40, 0, 0, 0}));
            // Entry 0x9D of the BGR233 palette: R = 5, G = 3, B = 2.
            EXPECT_EQ(Bytes(inflated.begin() + 0x9D * 3, inflated.begin() + 0x9D * 3 + 3),
                      Hex({5 * 255 / 7, 3 * 255 / 7, 2 * 255 / 3}));
        } else {
            ASSERT_EQ(bitmaps[0].inflated.size(), 40u);
            EXPECT_EQ(Bytes(bitmaps[0].inflated.begin(), bitmaps[0].inflated.begin() + 4), Hex({0, 0, 0, 31}));
        }
    }
}

TEST_F(FlashMakerTest, ANewerShapeOverTheSameAreaRemovesTheOlderOne)
{
    Make(5);
    Feed({Solid(0, {0, 0, 64, 48}, 1), Solid(200, {4, 4, 12, 12}, 2), Solid(400, {4, 4, 12, 12}, 3),
          Solid(600, {0, 0, 8, 8}, 4), Solid(800, {30, 30, 31, 31}, 5)});
    m_maker->Close();
    const auto frames = FramesOf(Section(1));
    ASSERT_GE(frames.size(), 4u);
    const auto second = PlacedIds(frames[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(RemovedIds(frames[1]).empty()) << "the screen shape stays visible around it";
    const auto third = PlacedIds(frames[2]);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(RemovedIds(frames[2]), second) << "the same area again replaces the shape of the frame before";
    // A shape partly covered stays.
    EXPECT_TRUE(RemovedIds(frames[3]).empty());
}

TEST_F(FlashMakerTest, TheCursorIsACachedShapeThatHidingRemoves)
{
    Make(10);
    Feed({Solid(0, {0, 0, 64, 48}, 7), RedCursor(100, 9), RedCursor(200, 9, CURSOR_FLAG_HIDDEN), RedCursor(300, 9),
          Solid(400, {0, 0, 1, 1}, 1)});
    m_maker->Close();
    const auto frames = FramesOf(Section(1));
    ASSERT_GE(frames.size(), 4u);
    const auto shown = PlacedIds(frames[1]);
    ASSERT_EQ(shown.size(), 1u);
    const auto cursorBitmaps = Bitmaps(frames[1]);
    ASSERT_EQ(cursorBitmaps.size(), 1u);
    EXPECT_EQ(cursorBitmaps[0].format, 5);
    // Transparent, then opaque red as A, R, G, B.
    EXPECT_EQ(cursorBitmaps[0].inflated, Hex({0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
    for (const Tag& tag : frames[1])
        if (tag.code == TAG_PLACE_OBJECT2) {
            const auto place = ParsePlaceObject2(tag.body);
            ASSERT_TRUE(place && place->matrix);
            EXPECT_EQ(place->matrix->translateX, 200);
            EXPECT_EQ(place->matrix->translateY, 240);
        }

    EXPECT_EQ(RemovedIds(frames[2]), shown);
    EXPECT_TRUE(PlacedIds(frames[2]).empty()) << "a hidden cursor places nothing";
    EXPECT_EQ(PlacedIds(frames[3]), shown) << "the cached shape comes back";
    EXPECT_TRUE(Bitmaps(frames[3]).empty());
}

TEST_F(FlashMakerTest, CursorImagesThatDoNotFitMakeNoShape)
{
    Make(10);
    Feed({Solid(0, {0, 0, 64, 48}, 7)});
    Bytes truncated = RedCursor(100, 1);
    truncated.resize(truncated.size() - 6);
    WriteLe32(truncated.data(), 8, static_cast<std::uint32_t>(truncated.size()));
    const std::vector<Bytes> refused{
        Cursor(100, 2, 0, 257, 1, std::vector<std::uint32_t>(257), std::vector<std::uint32_t>(257)),
        Cursor(100, 3, 0, 2, 2, {0, 0}, {0, 0}), // 16 bytes where 32 are needed
        Cursor(100, 4, 0, 1, 1, {0, 0}, {0, 0}), // 16 bytes where 8 are needed
        truncated,
    };
    for (const Bytes& record : refused)
        EXPECT_EQ(Receive(record), 0);
    m_maker->Close();
    const Movie movie = Section(1);
    EXPECT_EQ(PlacedIds(movie.tags).size(), 1u) << "the screen only";
    EXPECT_EQ(CodesOf(movie.tags), (std::vector<uint16_t>{20, 32, 26, 12, 1, 0}))
        << "bitmap, shape, placement, script, one frame, end: no cursor";
}

TEST_F(FlashMakerTest, FlareboxXmlIsGb2312WithCrLf)
{
    struct Case
    {
        std::int32_t ratio;
        const char* scale;
    };
    for (const Case c : {Case{20, "1"}, {10, "2"}}) {
        SCOPED_TRACE(c.ratio);
        Make(2, 0x7FFFFF, c.ratio);
        Feed({Solid(500, {0, 0, 64, 48}, 1),
              MakeCustomEventRecord({64, 48, 7500}, 0, "a<b&\"c\"\r\n>\xD6\xD0"), // "中" in GB2312
              MakeCustomEventRecord({64, 48, 8000}, 3, "other type"), Solid(9000, {0, 0, 1, 1}, 1)});
        m_maker->Close();
        const std::string expected =
            std::string("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<course>\r\n<Properties MovieScale=\"") +
            c.scale + "\" numBg=\"5\" width=\"64\" height=\"48\">" +
            AsText(Hex({0xBD, 0xCC, 0xCA, 0xA6, 0xC6, 0xC1, 0xC4, 0xBB})) +
            "</Properties>\r\n<SWFFile>\r\n<SWF file=\"section1.swf\" totalframe=\"18\" framerate=\"2\" >" +
            AsText(Hex({0xC6, 0xAC, 0xB6, 0xCF})) +
            "1</SWF>\r\n</SWFFile>\r\n<TimeLine>\r\n"
            "<item time=\"7\">a&lt;b&amp;&quot;c&quot;&#13;&#10;&gt;\xD6\xD0</item>\r\n"
            "</TimeLine>\r\n</course>\r\n";
        EXPECT_EQ(Xml(), expected);
        const Movie movie = Section(1);
        EXPECT_EQ(movie.header.frame.xmax, 64 * c.ratio);
        EXPECT_EQ(movie.header.frame.ymax, 48 * c.ratio);
    }
}

TEST_F(FlashMakerTest, AFolderThatCannotBeWrittenLosesTheFilesButNotTheStream)
{
    CFlashMaker maker(SFlashMakerSettings{5, 0, m_tree.PathOf("missing/folder"), true, 20});
    maker.SetOwner(&m_owner);
    ASSERT_EQ(maker.Init(), 1);
    CStreamBuffer* holder = CStreamBuffer::Create(Solid(0, {0, 0, 8, 8}, 1));
    EXPECT_EQ(maker.Receive(holder), 0);
    holder->Release();
    EXPECT_EQ(m_owner.LastError(), "创建XML 失败");
    maker.Close();
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("missing")));
}

TEST_F(FlashMakerTest, RecordsTheMakerDoesNotUseChangeNothing)
{
    Make(5);
    const Bytes bitmap = Solid(0, {0, 0, 8, 8}, 1);
    const std::vector<std::span<const std::uint8_t>> packed{bitmap};
    EXPECT_EQ(Receive(MakePackRecord(1024, packed)), -1) << "a pack is not unpacked";
    EXPECT_EQ(Receive(MakeKeyFrameRecord({64, 48, 0})), -1);
    EXPECT_EQ(Receive(MakeFrameEndRecord({64, 48, 0})), -1);
    EXPECT_EQ(Receive(MakeNoChangeRecord({64, 48, 0})), 0);
    EXPECT_EQ(Receive(MakeCustomEventRecord({64, 48, 0}, 0, "no xml yet")), 0);
    EXPECT_EQ(Receive(MakeCustomEventRecord({64, 48, 0}, 1, "other")), 1);
    EXPECT_EQ(Receive(RedCursor(0, 1)), 0);
    m_maker->Close();
    EXPECT_TRUE(std::filesystem::is_empty(m_tree.Root())) << "no bitmap, no section and no flarebox.xml";
}

TEST_F(FlashMakerTest, TheKeyImageDecodesToTheScreenPixels)
{
    Make(2, 0);
    const std::vector<std::uint32_t> screen = Noise(64 * 48, 42);
    std::vector<Bytes> records{Raw(0, {0, 0, 64, 48}, screen)};
    for (std::uint32_t s = 1; s <= 31; ++s)
        records.push_back(Solid(s * 1000, {0, 0, 1, 1}, screen[0]));
    Feed(records);
    m_maker->Close();
    ASSERT_EQ(SectionFiles().size(), 2u);
    Section(2);
    Bytes rgb;
    ASSERT_TRUE(DecodeFirstFrame(SectionPath(2), rgb));
    ASSERT_EQ(rgb.size(), 64u * 48u * 3u);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const std::uint32_t value = screen[i];
        ASSERT_EQ(
            Hex({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]}),
            Hex({static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)}))
            << "pixel " << i;
    }
}

TEST_F(FlashMakerTest, SectionsEndBeforeDepthsOrCharacterIdsRunOut)
{
    Make(255);
    Feed({Solid(0, {0, 0, 64, 48}, 1)});
    // Cursor moves place the one cached shape again and again: a depth each.
    for (std::uint32_t i = 0; i < 66000; ++i)
        ASSERT_EQ(Receive(RedCursor(1 + i, 5)), 0);
    // A frame of 768 separate 1 x 1 changes with the id counter near its
    // end: their 1536 ids would run past 65,000.
    while (LastCharacterId() < 64000)
        NextCharacterId();
    for (std::uint32_t frame = 0; frame < 2; ++frame) {
        const std::uint32_t timeMs = 70100 + frame * 100;
        for (int y = 0; y < 48; y += 2)
            for (int x = 0; x < 64; x += 2)
                ASSERT_EQ(Receive(Solid(timeMs, {x, y, x + 1, y + 1}, frame + 2)), 0);
    }
    m_maker->Close();
    const auto files = SectionFiles();
    ASSERT_GE(files.size(), 3u);
    for (std::size_t n = 1; n <= files.size(); ++n) {
        SCOPED_TRACE(n);
        const Movie movie = Section(static_cast<int>(n), false);
        int maxDepth = -1;
        int maxId = 0;
        for (const Tag& tag : movie.tags) {
            if (tag.code == TAG_PLACE_OBJECT2) {
                const auto place = ParsePlaceObject2(tag.body);
                ASSERT_TRUE(place.has_value());
                maxDepth = std::max<int>(maxDepth, place->depth);
                if (place->characterId)
                    maxId = std::max<int>(maxId, *place->characterId);
            }
        }
        EXPECT_LT(maxDepth, 65000);
        EXPECT_LT(maxId, 65000);
    }
}

TEST_F(FlashMakerTest, ARecordingPlayedBySectionsBecomesSections)
{
    using namespace recording_fixtures;
    std::vector<Bytes> records;
    const std::vector<std::uint32_t> screen = Noise(64 * 48, 7);
    records.push_back(KeyFrame(0));
    records.push_back(Raw(0, {0, 0, 64, 48}, screen));
    records.push_back(FrameEnd(0));
    for (std::uint32_t t = 100; t <= 4000; t += 100) {
        records.push_back(Solid(t, {static_cast<int>(t / 100), 0, static_cast<int>(t / 100) + 2, 2}, t));
        records.push_back(FrameEnd(t));
    }
    const std::string file = m_tree.PathOf("crafted.qvx");
    WriteBytes(file, RecordingFile(records));

    CFileSource source(file, CMonotonicClock::Instance());
    source.SetOwner(&m_owner);
    CFlashMaker maker(SFlashMakerSettings{10, 0, m_tree.Root(), true, 20});
    maker.SetOwner(&m_owner);
    source.AddRender(&maker);
    ASSERT_EQ(source.Init(), 1);
    ASSERT_EQ(maker.Init(), 1);
    ASSERT_EQ(source.PlaySection(0, 1500), 1);
    ASSERT_EQ(source.PlaySection(1500, 3000), 1);
    maker.Close();
    source.RemoveRender(&maker);
    source.Close();

    EXPECT_EQ(SectionFiles(), std::vector<std::string>{"section1.swf"});
    const auto frames = FramesOf(Section(1));
    ASSERT_GE(frames.size(), 30u);
    const auto first = Bitmaps(frames[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].width, 64);
    // The key image's first pixel, as 0, R, G, B.
    EXPECT_EQ(Bytes(first[0].inflated.begin(), first[0].inflated.begin() + 4),
              Hex({0, static_cast<int>(screen[0] >> 16), static_cast<int>((screen[0] >> 8) & 0xFF),
                   static_cast<int>(screen[0] & 0xFF)}));
    // The picture at 3 s is placed in frame 30, so the section has 31 frames,
    // in its header as in flarebox.xml.
    EXPECT_EQ(TotalFrames(), std::vector<int>{31});
    EXPECT_EQ(Section(1, false).header.frameCount, 31);
}

} // namespace
