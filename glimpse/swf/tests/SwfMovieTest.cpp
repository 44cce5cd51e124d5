#include "glimpse/swf/tests/SwfTestSupport.h"

#include "glimpse/swf/ISwfSoundStream.h"
#include "glimpse/swf/SwfActions.h"
#include "glimpse/swf/SwfControlTags.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfRectShape.h"

#include <algorithm>
#include <filesystem>
#include <map>

using namespace swftest;
using Bytes = std::vector<uint8_t>;

namespace {

// Which root function each frame's scripts call, by frame index.
std::map<size_t, std::vector<std::string>> ScriptsByFrame(const Movie& movie)
{
    std::map<size_t, std::vector<std::string>> scripts;
    auto frames = FramesOf(movie);
    for (size_t f = 0; f < frames.size(); ++f) {
        for (const Tag& tag : frames[f]) {
            if (tag.code != 12)
                continue;
            auto actions = ParseActions(tag.body);
            auto call = actions ? RootCallOf(*actions) : std::nullopt;
            scripts[f].push_back(call.value_or("?"));
        }
    }
    return scripts;
}

// Depth of every PlaceObject2 and RemoveObject, by character id, in file order.
struct DisplayEvents
{
    std::map<uint16_t, std::vector<uint16_t>> placedAt;
    std::map<uint16_t, std::vector<uint16_t>> removedFrom;
};

DisplayEvents DisplayEventsOf(const Movie& movie)
{
    DisplayEvents events;
    for (const Tag& tag : movie.tags) {
        if (tag.code == 26) {
            auto place = ParsePlaceObject2(tag.body);
            if (place && place->characterId)
                events.placedAt[*place->characterId].push_back(place->depth);
        } else if (tag.code == 5) {
            BitReader in(tag.body);
            uint16_t id = in.U16();
            events.removedFrom[id].push_back(in.U16());
        }
    }
    return events;
}

class SwfMovieTest : public SwfTest
{
};

} // namespace

TEST_F(SwfMovieTest, EmptyMovieIsHeaderAndEndIn28Bytes)
{
    SwfMovie movie;
    WriteAndRead(movie);
    Bytes expected{'F',  'W',  'S',  5,    28,   0,    0,    0,    0x88,
                   0x00, 0x00, 0x55, 0xF0, 0x00, 0x00, 0x0F, 0xA0, 0x00, // RECT 0..11000, 0..8000 in 17 bits
                   0x00, 12,                                             // 12.0 frames a second
                   0,    0,                                              // no frames
                   0x3F, 0,    0,    0,    0,    0};
    EXPECT_EQ(m_lastBytes, expected);
}

TEST_F(SwfMovieTest, FrameScriptsCallBufferNextAndLoadNext)
{
    struct Case
    {
        int framesUsed;
        int frameCount;
        std::map<size_t, std::vector<std::string>> scripts;
        uint16_t headerFrames;
    };
    const Case cases[] = {
        {5, 10, {{4, {"loadNext"}}}, 10},
        {20, 0, {{0, {"BufferNext"}}, {19, {"loadNext"}}}, 20},
        {25, 3, {{5, {"BufferNext"}}, {24, {"loadNext"}}}, 25},
        {1, 0, {{0, {"loadNext"}}}, 1},
        {0, 3, {}, 3},
    };
    for (const Case& c : cases) {
        SwfMovie movie;
        if (c.framesUsed > 0)
            movie.GetFrame(c.framesUsed - 1);
        movie.SetFrameCount(c.frameCount);
        Movie parsed = WriteAndRead(movie);
        EXPECT_EQ(ScriptsByFrame(parsed), c.scripts) << c.framesUsed << " used, count " << c.frameCount;
        EXPECT_EQ(parsed.header.frameCount, c.headerFrames) << c.framesUsed << " used, count " << c.frameCount;
    }
}

TEST_F(SwfMovieTest, FrameTagsComeBeforeTheScriptAndShowFrame)
{
    SwfMovie movie;
    SwfFrame& frame = movie.GetFrame(0);
    EXPECT_EQ(frame.SetBackgroundColor(0x00112233), 1u);
    EXPECT_EQ(frame.AddDoAction(
                  [](SwfDoActionTag& tag) { tag.AddAction(std::make_unique<SwfSimpleAction>(SwfSimpleAction::POP)); }),
              2u);
    frame.AddTag(std::make_unique<SwfFrameLabelTag>("start"));
    Movie parsed = WriteAndRead(movie);

    ASSERT_EQ(CodesOf(parsed.tags), (std::vector<uint16_t>{9, 12, 43, 12, 1, 0}));
    EXPECT_EQ(parsed.tags[0].body, (Bytes{0x33, 0x22, 0x11}));
    EXPECT_EQ(parsed.tags[1].body, (Bytes{0x17, 0x00}));
    EXPECT_EQ(parsed.tags[2].body, (Bytes{'s', 't', 'a', 'r', 't', 0}));
}

TEST_F(SwfMovieTest, HeaderCarriesSizeRateAndLengthForAnyScreen)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        int rate;
        int rectBits;
        size_t headerBytes;
    };
    const Case cases[] = {
        {11000, 8000, 12, 17, 22},     {65535, 65535, 25, 17, 22},
        {65536, 1000, 5, 18, 22},      {76800, 43200, 30, 18, 22}, // a 3840 x 2160 screen at 20 twips a pixel
        {1 << 20, 1 << 20, 1, 22, 24},
    };
    for (const Case& c : cases) {
        SwfMovie movie;
        movie.SetWidth(c.width);
        movie.SetHeight(c.height);
        movie.SetRate(c.rate);
        movie.GetFrame(0);
        Movie parsed = WriteAndRead(movie);
        EXPECT_EQ(parsed.header.frame.bits, c.rectBits) << c.width;
        EXPECT_EQ(parsed.header.frame.xmin, 0);
        EXPECT_EQ(parsed.header.frame.xmax, c.width);
        EXPECT_EQ(parsed.header.frame.ymin, 0);
        EXPECT_EQ(parsed.header.frame.ymax, c.height);
        EXPECT_EQ(parsed.header.rate88, c.rate << 8);
        EXPECT_EQ(parsed.header.size, c.headerBytes) << c.width;
        EXPECT_EQ(parsed.header.fileLength, m_lastBytes.size());
    }
}

TEST_F(SwfMovieTest, DepthsFollowKeysThenIdsThenPlacementOrder)
{
    SwfMovie movie;
    SwfRectShape cursor(0, 0, 99, 99);
    cursor.SetDepthKey(32700);
    SwfRectShape first(0, 0, 199, 199);
    SwfRectShape second(0, 0, 299, 299);

    movie.GetFrame(0).PlaceObject(cursor); // id 1, key 32700
    movie.GetFrame(0).PlaceObject(first);  // id 2, key 1
    movie.GetFrame(1).PlaceObject(second); // id 3, key 1
    movie.GetFrame(3).PlaceObject(first);  // placed again while still shown
    movie.GetFrame(5).RemoveObject(first);
    movie.GetFrame(5).RemoveObject(first); // only once
    movie.GetFrame(7).PlaceObject(first);
    Movie parsed = WriteAndRead(movie);

    DisplayEvents events = DisplayEventsOf(parsed);
    // Key 1 before key 32700; among key 1, id 2's three placements before id 3.
    EXPECT_EQ(events.placedAt[2], (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(events.placedAt[3], (std::vector<uint16_t>{3}));
    EXPECT_EQ(events.placedAt[1], (std::vector<uint16_t>{4}));
    // The removal belongs to the latest placement at that time (frame 3).
    EXPECT_EQ(events.removedFrom[2], (std::vector<uint16_t>{1}));
    EXPECT_EQ(events.removedFrom.count(1), 0u);
}

TEST_F(SwfMovieTest, WritingResetsIdsAndEmptiesTheMovie)
{
    SwfMovie movie;
    SwfRectShape shape(0, 0, 9, 9);
    movie.GetFrame(2).PlaceObject(shape);
    EXPECT_EQ(shape.GetId(), 1);
    EXPECT_EQ(movie.GetFramesUsed(), 3);
    WriteAndRead(movie);
    EXPECT_EQ(movie.GetFramesUsed(), 0);

    SwfMovie next;
    SwfRectShape other(0, 0, 9, 9);
    next.GetFrame(0).PlaceObject(other);
    EXPECT_EQ(other.GetId(), 1);
}

TEST_F(SwfMovieTest, NegativeFrameIndexMeansFrameZero)
{
    SwfMovie movie;
    SwfRectShape shape(0, 0, 9, 9);
    movie.GetFrame(-3).PlaceObject(shape);
    EXPECT_EQ(movie.GetFramesUsed(), 1);
    EXPECT_EQ(&movie.GetFrame(-1), &movie.GetFrame(0));
    EXPECT_EQ(movie.GetFramesUsed(), 1);

    Movie parsed = WriteAndRead(movie);
    EXPECT_EQ(parsed.header.frameCount, 1);
    auto frames = FramesOf(parsed);
    ASSERT_EQ(frames.size(), 1u);
    auto codes = CodesOf(frames[0]);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 26), 1) << "the shape is placed in frame 0";
}

TEST_F(SwfMovieTest, UnwritablePathIsSkippedQuietly)
{
    SwfMovie movie;
    SwfRectShape shape(0, 0, 9, 9);
    movie.GetFrame(0).PlaceObject(shape);
    std::string path = m_tree.PathOf("missing-folder/section1.swf");
    movie.Write(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(movie.GetFramesUsed(), 0);

    SwfRectShape next(0, 0, 9, 9);
    SwfMovie other;
    other.GetFrame(0).PlaceObject(next);
    EXPECT_EQ(next.GetId(), 1);
}

TEST_F(SwfMovieTest, BufferFormsMatchTheFile)
{
    SwfRectShape shape(0, 0, 49, 49);
    auto build = [&shape](SwfMovie& movie) {
        ResetCharacterIds();
        movie.SetRate(5);
        shape.SetFillColor(0xFF0000FF); // defines the shape again in each movie
        movie.GetFrame(0).PlaceObject(shape);
        movie.GetFrame(2).RemoveObject(shape);
    };
    SwfMovie toFile;
    build(toFile);
    WriteAndRead(toFile);

    SwfMovie withHeader;
    build(withHeader);
    SwfBuffer whole;
    withHeader.WriteTo(whole, SwfMovie::Output::WithHeader);
    EXPECT_EQ(whole.ToBytes(), m_lastBytes);

    SwfMovie tagsOnly;
    build(tagsOnly);
    SwfBuffer tags;
    tagsOnly.WriteTo(tags, SwfMovie::Output::TagsOnly);
    EXPECT_EQ(tags.ToBytes(), Bytes(m_lastBytes.begin() + 22, m_lastBytes.end()));
}

namespace {

// A stream of a head and a fixed number of blocks, each a complete raw tag
// carrying its block number.
class CFakeSoundStream : public ISwfSoundStream
{
public:
    explicit CFakeSoundStream(int blocks) : m_blocks(blocks) {}

    void Rewind(int startPosition) override
    {
        m_rewoundTo = startPosition;
        m_next = 0;
    }
    void WriteHead(std::vector<std::unique_ptr<SwfTag>>& tags) override
    {
        tags.push_back(std::make_unique<SwfRawTag>(Bytes{0x7F, 0x0B, 0, 0, 0, 0})); // code 45
    }
    void WriteBlock(std::vector<std::unique_ptr<SwfTag>>& tags) override
    {
        if (m_next >= m_blocks)
            return;
        tags.push_back(std::make_unique<SwfRawTag>(Bytes{0xFF, 0x04, 1, 0, 0, 0, static_cast<uint8_t>(m_next)}));
        ++m_next;
    }

    int m_rewoundTo = -1;

private:
    int m_blocks;
    int m_next = 0;
};

} // namespace

TEST_F(SwfMovieTest, SoundStreamFeedsHeadAndBlocksFromItsStartFrame)
{
    CFakeSoundStream sound(2);
    SwfMovie movie;
    movie.GetFrame(4);
    movie.SetSoundStream(&sound, 1, 30);
    Movie parsed = WriteAndRead(movie);

    EXPECT_EQ(sound.m_rewoundTo, 30);
    auto frames = FramesOf(parsed);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(frames[0].empty());
    EXPECT_EQ(CodesOf(frames[1]), (std::vector<uint16_t>{45, 19}));
    EXPECT_EQ(frames[1][1].body, Bytes{0});
    EXPECT_EQ(CodesOf(frames[2]), (std::vector<uint16_t>{19}));
    EXPECT_EQ(frames[2][0].body, Bytes{1});
    EXPECT_TRUE(frames[3].empty());
    EXPECT_EQ(CodesOf(frames[4]), (std::vector<uint16_t>{12}));
}
