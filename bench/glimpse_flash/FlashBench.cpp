// Converts a 60-s 1920 x 1080 recording (10 frames a second: a typing area
// changing every frame, a window opening every 10 s) into Flash sections by
// playing it in 10-s sections, and sets the sections' size against zlib's
// level-9 compression of the same decoded rectangles, the floor when lossless
// bitmaps dominate. Prints both sizes, their ratio and the conversion time.
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/FlashMaker.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/TestImages.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int TILE = 64;
constexpr int FRAME_MS = 100;
constexpr int DURATION_MS = 60000;
constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

using Bytes = std::vector<std::uint8_t>;

// The screen as it changes: a text page, a line of typing that grows every
// frame, and every 10 s a window of another picture.
class CScreenScript
{
public:
    CScreenScript() : m_screen(MakeScreen(WIDTH, HEIGHT, ScreenContent::Text, 1))
    {
        m_window = MakeScreen(WIDTH, HEIGHT, ScreenContent::Windows, 2);
        m_photo = MakeScreen(WIDTH, HEIGHT, ScreenContent::Photo, 3);
    }

    // Changes the screen for frame n and returns the changed rectangle.
    ScreenRect Step(int n)
    {
        if (n % 100 == 0) {
            const TestScreen& source = (n / 100) % 2 == 0 ? m_window : m_photo;
            const ScreenRect rect{200 + n / 10 % 300, 150, 1100 + n / 10 % 300, 750};
            Copy(source, rect);
            return rect;
        }
        const int line = (n / 60) % 20;
        const int column = n % 60;
        const ScreenRect rect{100 + column * 14, 820 + line * 12, 114 + column * 14, 832 + line * 12};
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                m_screen.SetPixel(x, y, (m_random() % 3 == 0) ? 0x202020 : 0xF8F8F8);
        return rect;
    }

    const TestScreen& Screen() const { return m_screen; }

private:
    void Copy(const TestScreen& source, const ScreenRect& rect)
    {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                m_screen.SetPixel(x, y, source.Pixel(x, y));
    }

    TestScreen m_screen;
    TestScreen m_window;
    TestScreen m_photo;
    std::mt19937 m_random{7};
};

// The rectangle cut into capture tiles, each a Zlib bitmap record.
std::vector<Bytes> TileRecords(CFrameCodec& codec, const TestScreen& screen, const ScreenRect& rect, std::uint32_t time)
{
    std::vector<Bytes> records;
    for (int top = rect.top / TILE * TILE; top < rect.bottom; top += TILE)
        for (int left = rect.left / TILE * TILE; left < rect.right; left += TILE) {
            const ScreenRect tile{left, top, std::min(left + TILE, WIDTH), std::min(top + TILE, HEIGHT)};
            Bytes data(codec.Bound(BitmapEncoding::Zlib, tile.Height(), tile.Width()));
            data.resize(codec.Encode(BitmapEncoding::Zlib, screen.bytes, data, tile));
            records.push_back(MakeBitmapRecord({WIDTH, HEIGHT, time}, 32, BitmapEncoding::Zlib, tile, data));
        }
    return records;
}

void Store(CFileWriter& writer, const Bytes& record)
{
    CStreamBuffer* holder = CStreamBuffer::Create(record);
    writer.Receive(holder);
    holder->Release();
}

// Writes the recording and adds up zlib's level-9 size of every decoded
// rectangle in SWF pixel order.
std::uint64_t WriteRecording(const std::string& path)
{
    CScreenScript script;
    CFrameCodec encoder;
    encoder.Init(SCREEN_32, PIXEL_FORMAT_RGB888, WIDTH, HEIGHT);
    CFrameCodec decoder;
    Bytes frame(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    CFileWriter writer(path);
    writer.Init();
    std::uint64_t floor = 0;
    const auto add = [&](const Bytes& record, const ScreenRect& tile) {
        Store(writer, record);
        decoder.DecodeRect(record, frame, PixelSwap::Reverse);
        Bytes pixels;
        for (int y = tile.top; y < tile.bottom; ++y) {
            const auto* row = frame.data() + (static_cast<std::size_t>(y) * WIDTH + tile.left) * 4;
            pixels.insert(pixels.end(), row, row + tile.Width() * 4);
        }
        uLongf length = compressBound(static_cast<uLong>(pixels.size()));
        Bytes compressed(length);
        compress2(compressed.data(), &length, pixels.data(), static_cast<uLong>(pixels.size()), 9);
        floor += length;
    };
    for (int n = 0; n * FRAME_MS <= DURATION_MS; ++n) {
        const auto time = static_cast<std::uint32_t>(n * FRAME_MS);
        if (n % 50 == 0)
            Store(writer, MakeKeyFrameRecord({WIDTH, HEIGHT, time}));
        // A key frame carries the whole screen.
        ScreenRect changed{0, 0, WIDTH, HEIGHT};
        if (n > 0) {
            const ScreenRect stepped = script.Step(n);
            if (n % 50 != 0)
                changed = stepped;
        }
        for (const Bytes& record : TileRecords(encoder, script.Screen(), changed, time)) {
            const auto fields = CRecordView(record).Bitmap();
            add(record, {fields->left, fields->top, fields->right, fields->bottom});
        }
        Store(writer, MakeFrameEndRecord({WIDTH, HEIGHT, time}));
    }
    writer.Close();
    return floor;
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glimpse_flash_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string recording = (folder / "recording.qvx").string();
    const std::uint64_t floor = WriteRecording(recording);

    CFileSource source(recording, CMonotonicClock::Instance());
    CFlashMaker maker(SFlashMakerSettings{10, 0xFFFFFF, folder.string(), true, 20});
    source.AddRender(&maker);
    if (source.Init() == 0 || maker.Init() == 0) {
        std::fprintf(stderr, "cannot open the recording\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int begin = 0; begin < DURATION_MS - 1; begin += 10000)
        source.PlaySection(begin, std::min(begin + 10000, DURATION_MS - 1));
    maker.Close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    source.RemoveRender(&maker);
    source.Close();

    std::uint64_t sections = 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".swf") {
            sections += std::filesystem::file_size(entry.path());
            ++count;
        }
    std::printf("sections: %d files, %llu bytes\n", count, static_cast<unsigned long long>(sections));
    std::printf("zlib level 9 of the decoded rectangles: %llu bytes\n", static_cast<unsigned long long>(floor));
    std::printf("ratio: %.3f\n", static_cast<double>(sections) / static_cast<double>(floor));
    std::printf("conversion: %.2f s for 60 s of recording\n", seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
