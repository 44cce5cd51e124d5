// The size transformer scaling a 1920 x 1080 text-like screen to 1280 x 720,
// fed as the 64 x 64 Hextile tile records (32 bits a pixel) of one key frame
// and as one such tile, beside the plain way of doing the same work: decode
// every record into a picture, scale the whole frame to RGB555 with
// libswscale's area filter, and compress it with zlib.
//
//   build/bin/glimpse_scale_bench --benchmark_format=json
//
// Goals (CPU time of the same run): key frame <= 2 x the peer; one tile <=
// 1/50 of the key frame. The output_bytes counters give the bytes of the key
// frame's output records and of the peer's compressed frame.
#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/SizeTransformer.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/TestImages.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int OUT_WIDTH = 1280;
constexpr int OUT_HEIGHT = 720;
constexpr int TILE = 64;
constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

using Bytes = std::vector<std::uint8_t>;

// The tile records of one key frame, left to right, top to bottom.
const std::vector<Bytes>& KeyFrameTiles()
{
    static const std::vector<Bytes> tiles = [] {
        const TestScreen screen = MakeScreen(WIDTH, HEIGHT, ScreenContent::Text, 1);
        CFrameCodec codec;
        codec.Init(SCREEN_32, PIXEL_FORMAT_RGB888, WIDTH, HEIGHT);
        std::vector<Bytes> records;
        for (int top = 0; top < HEIGHT; top += TILE) {
            for (int left = 0; left < WIDTH; left += TILE) {
                const ScreenRect rect{left, top, std::min(left + TILE, WIDTH), std::min(top + TILE, HEIGHT)};
                Bytes record(BITMAP_RECORD_OVERHEAD + codec.HextileBound(rect.Height(), rect.Width()));
                const std::size_t data = codec.EncodeHextile(
                    screen.bytes, std::span(record).subspan(BITMAP_DATA_OFFSET, record.size() - BITMAP_RECORD_OVERHEAD),
                    rect);
                record.resize(BITMAP_RECORD_OVERHEAD + data);
                WriteBitmapRecordFrame(record.data(), {WIDTH, HEIGHT, 0}, 32, BitmapEncoding::Hextile, rect, data);
                records.push_back(std::move(record));
            }
        }
        return records;
    }();
    return tiles;
}

// The length of the record that replaced record, 0 when it was not replaced.
std::size_t Transform(CSizeTransformer& transformer, const Bytes& record)
{
    CStreamBuffer* holder = CStreamBuffer::CreateBorrowed(record);
    transformer.Receive(holder);
    const auto block = holder->Record();
    const std::size_t length = block->OwnsData() ? block->Bytes().size() : 0;
    holder->Release();
    return length;
}

void BM_SizeTransformerKeyFrame(benchmark::State& state)
{
    const auto& tiles = KeyFrameTiles();
    CSizeTransformer transformer(OUT_WIDTH, OUT_HEIGHT);
    if (!transformer.Init()) {
        state.SkipWithError("set-up failed");
        return;
    }
    Transform(transformer, tiles.front()); // learns the frame size before timing
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        outputBytes = 0;
        for (const Bytes& tile : tiles) {
            const std::size_t length = Transform(transformer, tile);
            if (length == 0) {
                state.SkipWithError("a tile was not scaled");
                return;
            }
            outputBytes += length;
        }
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
    // The bytes of the key frame's output records.
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_SizeTransformerOneTile(benchmark::State& state)
{
    const auto& tiles = KeyFrameTiles();
    CSizeTransformer transformer(OUT_WIDTH, OUT_HEIGHT);
    if (!transformer.Init()) {
        state.SkipWithError("set-up failed");
        return;
    }
    // A tile from the middle of the page, after the frame size is known.
    const Bytes& tile = tiles[tiles.size() / 2 + 7];
    Transform(transformer, tile);
    for (auto _ : state) {
        if (Transform(transformer, tile) == 0) {
            state.SkipWithError("the tile was not scaled");
            return;
        }
    }
}

void BM_SwscalePeer(benchmark::State& state)
{
    const auto& tiles = KeyFrameTiles();
    CFrameCodec codec;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(WIDTH) * HEIGHT);
    const Rgb32Image image{picture.data(), WIDTH, HEIGHT, WIDTH};
    Bytes scaled(static_cast<std::size_t>(OUT_WIDTH) * OUT_HEIGHT * 2);
    Bytes compressed(compressBound(static_cast<uLong>(scaled.size())));
    SwsContext* scaler = sws_getContext(WIDTH, HEIGHT, AV_PIX_FMT_BGRA, OUT_WIDTH, OUT_HEIGHT, AV_PIX_FMT_RGB555LE,
                                        SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler) {
        state.SkipWithError("no scaler");
        return;
    }
    const std::uint8_t* const sourcePlanes[] = {reinterpret_cast<const std::uint8_t*>(picture.data())};
    const int sourceStrides[] = {WIDTH * 4};
    std::uint8_t* const destPlanes[] = {scaled.data()};
    const int destStrides[] = {OUT_WIDTH * 2};
    uLongf outputBytes = 0;
    for (auto _ : state) {
        for (const Bytes& tile : tiles) {
            if (!codec.DecodeRectToImage(tile, image)) {
                state.SkipWithError("decode failed");
                break;
            }
        }
        sws_scale(scaler, sourcePlanes, sourceStrides, 0, HEIGHT, destPlanes, destStrides);
        uLongf written = static_cast<uLongf>(compressed.size());
        if (compress(compressed.data(), &written, scaled.data(), static_cast<uLong>(scaled.size())) != Z_OK) {
            state.SkipWithError("compress failed");
            break;
        }
        benchmark::DoNotOptimize(compressed.data());
        outputBytes = written;
    }
    sws_freeContext(scaler);
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

} // namespace

BENCHMARK(BM_SizeTransformerKeyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SizeTransformerOneTile)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SwscalePeer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
