// Replays the hostile-input corpus through the decoder target, each file as it
// is and in deterministic mutations (cut short, bytes changed, length fields
// bent), without libFuzzer. CTest runs it on the committed corpus; with
// --write-seeds it writes that corpus.
#include "glimpse/core/fuzz/DecoderTarget.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A small screen with text-like strokes, a flat area and a few odd pixels.
Bytes SeedScreen(int width, int height)
{
    Bytes screen(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0x00F0F0F0;
            if (y % 7 > 1 && (x * 3 + y) % 5 == 0)
                pixel = 0x00202020;
            if (x > width / 2 && y > height / 2)
                pixel = 0x003060C0 + static_cast<std::uint32_t>(x * 4);
            WriteLe32(screen.data(), (static_cast<std::size_t>(y) * width + x) * 4, pixel);
        }
    }
    return screen;
}

Bytes EncodeSeed(const PixelFormat& output, BitmapEncoding encoding, int width, int height)
{
    const Bytes screen = SeedScreen(width, height);
    CFrameCodec codec;
    codec.Init(SCREEN_32, output, width, height);
    const ScreenRect rect{1, 1, width, height};
    Bytes data(codec.Bound(encoding, rect.Height(), rect.Width()));
    data.resize(codec.Encode(encoding, screen, data, rect));
    return MakeBitmapRecord({static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 5},
                            output.bitsPerPixel, encoding, rect, data);
}

int WriteSeeds(const fs::path& folder)
{
    fs::create_directories(folder);
    const RecordFrame frame{40, 30, 1234};
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (const PixelFormat* output : {&PIXEL_FORMAT_BGR233, &PIXEL_FORMAT_RGB555, &PIXEL_FORMAT_RGB888}) {
        for (BitmapEncoding encoding :
             {BitmapEncoding::Raw, BitmapEncoding::Zlib, BitmapEncoding::ZlibStream, BitmapEncoding::Hextile}) {
            const std::string name =
                "bitmap-" + std::to_string(output->bitsPerPixel) + "-" + std::to_string(static_cast<int>(encoding));
            seeds.emplace_back(name, EncodeSeed(*output, encoding, 37, 19));
        }
    }
    const Bytes image{0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    seeds.emplace_back("cursor", MakeCursorRecord(frame, CursorShape{9, CURSOR_FLAG_COLOUR, 1, 1, -2, 3}, image));
    const IndexEntry entries[] = {{0, 36}, {1000, 5000}};
    seeds.emplace_back("index", MakeIndexRecord(40, 30, 2000, entries));
    seeds.emplace_back("custom-event", MakeCustomEventRecord(frame, 0, "Title \xD6\xD0"));
    seeds.emplace_back("connect-reply", MakeConnectReplyRecord(true, false));
    seeds.emplace_back("key-frame", MakeKeyFrameRecord(frame));
    const Bytes hextile = EncodeSeed(PIXEL_FORMAT_RGB555, BitmapEncoding::Hextile, 20, 18);
    const Bytes frameEnd = MakeFrameEndRecord(frame);
    const std::span<const std::uint8_t> packed[] = {hextile, frameEnd};
    seeds.emplace_back("pack", MakePackRecord(static_cast<std::uint32_t>(hextile.size() + 200), packed));
    // A recording file: records, the closing mark, the index and the trailer.
    Bytes recording = MakeKeyFrameRecord({40, 30, 0});
    for (const Bytes& record : {EncodeSeed(PIXEL_FORMAT_RGB888, BitmapEncoding::Raw, 6, 4),
                                MakeFrameEndRecord({40, 30, 0}), MakeFrameEndRecord({40, 30, 100})})
        recording.insert(recording.end(), record.begin(), record.end());
    const auto markAt = static_cast<std::uint32_t>(recording.size());
    Bytes mark(RECORD_HEADER_SIZE, 0);
    WriteRecordHeader(mark.data(), {RECORD_MARKER, 4, 0, RECORD_HEADER_SIZE, 40, 30, 0, 100, 0});
    recording.insert(recording.end(), mark.begin(), mark.end());
    const auto indexAt = static_cast<std::uint32_t>(recording.size());
    const IndexEntry recordingEntries[] = {{0, 0}, {100, markAt}};
    const Bytes index = MakeIndexRecord(40, 30, 100, recordingEntries);
    recording.insert(recording.end(), index.begin(), index.end());
    for (int i = 0; i < 2; ++i) {
        recording.resize(recording.size() + 4);
        WriteLe32(recording.data(), recording.size() - 4, indexAt);
    }
    seeds.emplace_back("recording", recording);
    // A viewer's messages back to back, as the TCP render reads them.
    Bytes viewer;
    for (const Bytes& message :
         {MakeConnectRequest("secret", 2), MakePointerEvent({POINTER_BUTTON_LEFT, 17, 9}), MakeKeyEvent(true, 0xFF8D),
          MakeBodilessMessage(ClientMessageType::KeyFrameRequest), MakeKeyEvent(false, 0xFF8D)})
        viewer.insert(viewer.end(), message.begin(), message.end());
    seeds.emplace_back("viewer-messages", viewer);
    // A record stream as the TCP source receives it.
    Bytes stream = MakeConnectReplyRecord(true, true);
    for (const Bytes& record :
         {MakeKeyFrameRecord(frame), EncodeSeed(PIXEL_FORMAT_RGB888, BitmapEncoding::Hextile, 9, 5),
          MakeFrameEndRecord(frame)})
        stream.insert(stream.end(), record.begin(), record.end());
    seeds.emplace_back("record-stream", stream);
    Bytes screen = SeedScreen(9, 7);
    screen.insert(screen.begin(), 8); // first byte: width 9
    seeds.emplace_back("screen", screen);
    for (const auto& [name, bytes] : seeds) {
        if (bytes.empty() || !WriteBytes(folder / name, bytes)) {
            std::fprintf(stderr, "cannot write seed %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}

Bytes Mutate(const Bytes& original, std::mt19937& random)
{
    Bytes bytes = original;
    if (bytes.empty())
        return bytes;
    switch (random() % 4) {
    case 0:
        bytes.resize(random() % bytes.size());
        break;
    case 1:
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        break;
    case 2: {
        // Bend a 16-bit field of the record body (rectangle, bpp, counts).
        const std::size_t offset = 28 + random() % 16;
        if (offset + 2 <= bytes.size())
            WriteLe16(bytes.data(), offset,
                      static_cast<std::uint16_t>(ReadLe16(bytes.data(), offset) + random() % 5 - 2));
        break;
    }
    default:
        if (bytes.size() >= 12)
            WriteLe32(bytes.data(), 8, ReadLe32(bytes.data(), 8) + random() % 9 - 4);
        break;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    int mutations = 0;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-seeds") == 0 && i + 1 < argc)
            return WriteSeeds(argv[++i]);
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
            continue;
        }
        const fs::path path = argv[i];
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--mutations N] FILE|FOLDER... | --write-seeds FOLDER\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());
    std::mt19937 random(20261217);
    std::size_t runs = 0;
    int failures = 0;
    for (const fs::path& file : files) {
        const Bytes original = ReadBytes(file);
        for (int m = 0; m <= mutations; ++m) {
            const Bytes input = m == 0 ? original : Mutate(original, random);
            ++runs;
            if (!RunDecoderTarget(input.data(), input.size()).consistent) {
                std::fprintf(stderr, "%s: mutation %d broke an invariant\n", file.c_str(), m);
                ++failures;
            }
        }
    }
    std::printf("%zu inputs from %zu files, %d failures\n", runs, files.size(), failures);
    return failures == 0 ? 0 : 1;
}
