#include "glimpse/swf/tests/SwfTestSupport.h"

#include "glimpse/swf/SwfBitmapShape.h"
#include "glimpse/swf/SwfBitmapTags.h"
#include "glimpse/swf/SwfFrame.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace swftest;
using Bytes = std::vector<uint8_t>;

namespace {

class SwfBitmapTest : public SwfTest
{
protected:
    // Runs ffmpeg to decode the first video frame of an SWF file into raw
    // pixels of pixelFormat. Returns false when ffmpeg fails or takes longer
    // than 30 seconds.
    bool DecodeFirstFrame(const std::string& swfPath, const std::string& pixelFormat, Bytes& pixels)
    {
        std::string outPath = m_tree.PathOf("frame.raw");
        std::string logPath = m_tree.PathOf("ffmpeg.log");
        std::vector<std::string> args{"ffmpeg",    "-nostdin", "-v", "error",    "-y",       "-i",        swfPath,
                                      "-frames:v", "1",        "-f", "rawvideo", "-pix_fmt", pixelFormat, outPath};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start ffmpeg";
            return false;
        }
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "ffmpeg did not finish";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "ffmpeg failed: " << ReadFileText(logPath);
            return false;
        }
        pixels = ReadBytes(outPath);
        return true;
    }
};

// 256 distinct RGB entries.
Bytes TestPalette()
{
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<uint8_t>(i));
        palette.push_back(static_cast<uint8_t>(255 - i));
        palette.push_back(static_cast<uint8_t>(i ^ 0x5A));
    }
    return palette;
}

} // namespace

TEST_F(SwfBitmapTest, ColorMappedBitmapCarriesTableAndPixelsCompressed)
{
    Bytes palette = TestPalette();
    Bytes pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 17);
    SwfMovie movie;
    SwfBitmapShape shape(0, 0, 159, 39, 3, 8, 2, 256, SwfBitmapShape::Alpha::Without, pixels.data(), palette.data());
    // The shape keeps its own compressed copy: the caller's buffers are free.
    Bytes original = pixels;
    Bytes expectedBlock = palette;
    expectedBlock.insert(expectedBlock.end(), original.begin(), original.end());
    std::fill(pixels.begin(), pixels.end(), 0);
    std::fill(palette.begin(), palette.end(), 0);
    size_t dataSize = shape.GetDataSize();
    movie.GetFrame(0).PlaceObject(shape);
    Movie parsed = WriteAndRead(movie);

    ASSERT_FALSE(parsed.tags.empty());
    const Tag& tag = parsed.tags[0];
    EXPECT_EQ(tag.code, 20);
    ASSERT_GE(tag.body.size(), 8u);
    EXPECT_EQ(tag.body[7], 255); // the byte after the height: 256 colours - 1
    auto bitmap = ParseLossless(tag.body);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->format, 3);
    EXPECT_EQ(bitmap->width, 8);
    EXPECT_EQ(bitmap->height, 2);
    EXPECT_EQ(bitmap->inflated.size(), 784u);
    EXPECT_EQ(bitmap->inflated, expectedBlock);
    EXPECT_EQ(dataSize, bitmap->compressed.size() + 20);
}

TEST_F(SwfBitmapTest, BitmapWithAlphaIsLossless2WithoutColourCount)
{
    Bytes pixels;
    for (int i = 0; i < 3 * 2; ++i) {
        Bytes pixel{static_cast<uint8_t>(40 * i), 0x10, 0x20, static_cast<uint8_t>(i)};
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
    SwfMovie movie;
    SwfBitmapShape cursor(0, 0, 59, 39, 5, 3, 2, 0, SwfBitmapShape::Alpha::With, pixels.data(), nullptr);
    cursor.SetDepthKey(32700);
    movie.GetFrame(0).PlaceObject(cursor);
    Movie parsed = WriteAndRead(movie);

    ASSERT_FALSE(parsed.tags.empty());
    EXPECT_EQ(parsed.tags[0].code, 36);
    auto bitmap = ParseLossless(parsed.tags[0].body);
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->colorCountMinusOne);
    EXPECT_EQ(bitmap->inflated, pixels);
    EXPECT_EQ(parsed.tags[0].body.size(), 7 + bitmap->compressed.size());
}

TEST_F(SwfBitmapTest, OnlyColourMappedBitmapsCarryTheColourTable)
{
    // Every bitmap gets a colour count and a table; only format 3 has a field
    // that tells a reader the table is there, so the others leave it out.
    struct Case
    {
        uint8_t format;
        SwfBitmapShape::Alpha alpha;
        size_t pixelBytes; // of a 4 x 2 bitmap
        size_t tableBytes; // of a 4-colour table
    };
    const auto without = SwfBitmapShape::Alpha::Without;
    const auto with = SwfBitmapShape::Alpha::With;
    const Case cases[] = {
        {3, without, 8, 12}, {3, with, 8, 16}, {4, without, 16, 0}, {5, without, 32, 0}, {5, with, 32, 0},
    };
    Bytes table(16);
    Bytes pixels(32);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(0xC0 + i);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << (c.alpha == with ? " with alpha" : ""));
        ResetCharacterIds();
        SwfMovie movie;
        SwfBitmapShape shape(0, 0, 79, 39, c.format, 4, 2, 4, c.alpha, pixels.data(), table.data());
        movie.GetFrame(0).PlaceObject(shape);
        Movie parsed = WriteAndRead(movie);

        ASSERT_FALSE(parsed.tags.empty());
        auto bitmap = ParseLossless(parsed.tags[0].body);
        ASSERT_TRUE(bitmap);
        Bytes expected(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(c.tableBytes));
        expected.insert(expected.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(c.pixelBytes));
        EXPECT_EQ(bitmap->inflated, expected);
        if (c.format == 3) {
            EXPECT_EQ(bitmap->colorCountMinusOne, std::optional<uint8_t>(3));
        }
    }
}

TEST_F(SwfBitmapTest, JpegTagsFrameTheCallersData)
{
    Bytes jpeg(1000);
    for (size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = static_cast<uint8_t>(i);
    Bytes alpha{1, 2, 3};

    SwfDefineBitsJpeg3Tag withAlpha(jpeg.data(), jpeg.size(), alpha.data(), alpha.size());
    Bytes written = TagBytes(withAlpha);
    BitReader in(written);
    EXPECT_EQ(in.U16() >> 6, 35);
    EXPECT_EQ(in.U32(), 2 + 4 + 1006 + 3u);
    EXPECT_EQ(in.U16(), withAlpha.GetId());
    EXPECT_EQ(in.U32(), 1006u);
    EXPECT_EQ(in.Bytes(4), (Bytes{0xFF, 0xD9, 0xFF, 0xD8}));
    EXPECT_EQ(in.Bytes(1000), jpeg);
    EXPECT_EQ(in.Bytes(2), (Bytes{0xFF, 0xD9}));
    EXPECT_EQ(in.Bytes(3), alpha);
    EXPECT_EQ(in.Remaining(), 0u);

    Bytes small{0xAB, 0xCD};
    SwfDefineBitsJpeg2Tag jpeg2(small.data(), small.size());
    EXPECT_EQ(TagBytes(jpeg2), (Bytes{0x7F, 0x05, 10, 0, 0, 0, static_cast<uint8_t>(jpeg2.GetId()), 0, 0xFF, 0xD9, 0xFF,
                                      0xD8, 0xAB, 0xCD, 0xFF, 0xD9}));
    SwfDefineBitsTag bits(small.data(), small.size());
    EXPECT_EQ(TagBytes(bits), (Bytes{0xBF, 0x01, 4, 0, 0, 0, static_cast<uint8_t>(bits.GetId()), 0, 0xAB, 0xCD}));
    EXPECT_EQ(TagBytes(SwfJpegTablesTag(small.data(), small.size())), (Bytes{0x3F, 0x02, 2, 0, 0, 0, 0xAB, 0xCD}));

    SwfMovie movie;
    SwfBitmapShape photo(0, 0, 99, 99, 10, 10, small.data(), small.size());
    EXPECT_EQ(photo.GetDataSize(), 0u);
    movie.GetFrame(0).PlaceObject(photo);
    Movie parsed = WriteAndRead(movie);
    EXPECT_EQ(CodesOf(FramesOf(parsed).at(0)), (std::vector<uint16_t>{21, 32, 26, 12}));
}

TEST_F(SwfBitmapTest, BitmapIdsAreTakenAtConstructionShapeIdsAtPlacement)
{
    Bytes pixels(4 * 4, 0);
    Bytes palette(3 * 2, 0);
    SwfMovie movie;
    SwfBitmapShape first(0, 0, 79, 19, 3, 4, 1, 2, SwfBitmapShape::Alpha::Without, pixels.data(), palette.data());
    SwfBitmapShape second(0, 20, 79, 39, 3, 4, 1, 2, SwfBitmapShape::Alpha::Without, pixels.data(), palette.data());
    EXPECT_EQ(first.GetBitmapId(), 1);
    EXPECT_EQ(second.GetBitmapId(), 2);
    EXPECT_EQ(first.GetId(), -1);
    movie.GetFrame(0).PlaceObject(second);
    movie.GetFrame(1).PlaceObject(first);
    EXPECT_EQ(second.GetId(), 3);
    EXPECT_EQ(first.GetId(), 4);
    WriteAndRead(movie);
}

TEST_F(SwfBitmapTest, FfmpegDecodesTheExactPixels)
{
    struct Case
    {
        const char* what;
        uint8_t format;
        uint16_t width;
        uint16_t height;
        SwfBitmapShape::Alpha alpha;
        Bytes pixels;
        Bytes palette;
        const char* pixelFormat;
        Bytes shown; // the decoded picture in pixelFormat
    };
    Bytes palette = TestPalette();
    const auto without = SwfBitmapShape::Alpha::Without;
    Case mapped{"8-bit colour-mapped", 3, 8, 2, without, {}, palette, "rgb24", {}};
    for (int i = 0; i < 16; ++i) {
        auto index = static_cast<uint8_t>(i * 13 + 7);
        mapped.pixels.push_back(index);
        mapped.shown.insert(mapped.shown.end(), palette.begin() + index * 3, palette.begin() + index * 3 + 3);
    }
    Case direct{"32-bit", 5, 4, 3, without, {}, {}, "rgb24", {}};
    Case cursor{"32-bit with alpha", 5, 4, 3, SwfBitmapShape::Alpha::With, {}, {}, "rgba", {}};
    for (int i = 0; i < 12; ++i) {
        Bytes rgb{static_cast<uint8_t>(20 * i), static_cast<uint8_t>(255 - 7 * i), static_cast<uint8_t>(i * i)};
        direct.pixels.push_back(0);
        direct.pixels.insert(direct.pixels.end(), rgb.begin(), rgb.end());
        direct.shown.insert(direct.shown.end(), rgb.begin(), rgb.end());
        auto alpha = static_cast<uint8_t>(i % 2 == 0 ? 0xFF : 0x00);
        cursor.pixels.push_back(alpha);
        cursor.pixels.insert(cursor.pixels.end(), rgb.begin(), rgb.end());
        cursor.shown.insert(cursor.shown.end(), rgb.begin(), rgb.end());
        cursor.shown.push_back(alpha);
    }

    for (const Case* c : {&mapped, &direct, &cursor}) {
        ResetCharacterIds();
        SwfMovie movie;
        movie.SetWidth(c->width * 20);
        movie.SetHeight(c->height * 20);
        int colors = static_cast<int>(c->palette.size() / 3);
        SwfBitmapShape shape(0, 0, c->width * 20 - 1, c->height * 20 - 1, c->format, c->width, c->height, colors,
                             c->alpha, c->pixels.data(), c->palette.empty() ? nullptr : c->palette.data());
        movie.GetFrame(0).PlaceObject(shape);
        std::string name = std::string(c->what) + ".swf";
        WriteAndRead(movie, name);

        Bytes decoded;
        ASSERT_TRUE(DecodeFirstFrame(m_tree.PathOf(name), c->pixelFormat, decoded)) << c->what;
        EXPECT_EQ(decoded, c->shown) << c->what;
    }
}
