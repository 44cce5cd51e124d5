// Encode throughput (MB/s of 32-bit screen input) of each bitmap encoding on a
// 1920 x 1080 screen with text-like and photo-like content, and zlib's own
// compress of the same buffer as the yardstick.
#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/tests/TestImages.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};

const TestScreen& Screen(int content)
{
    static std::map<int, TestScreen> screens;
    auto found = screens.find(content);
    if (found == screens.end())
        found = screens.emplace(content, MakeScreen(WIDTH, HEIGHT, static_cast<ScreenContent>(content), 1)).first;
    return found->second;
}

const PixelFormat& OutputFormat(int bitsPerPixel)
{
    return bitsPerPixel == 8 ? PIXEL_FORMAT_BGR233 : bitsPerPixel == 16 ? PIXEL_FORMAT_RGB555 : PIXEL_FORMAT_RGB888;
}

// args: content, encoding, output bits per pixel
void BM_Encode(benchmark::State& state)
{
    const TestScreen& screen = Screen(static_cast<int>(state.range(0)));
    const auto encoding = static_cast<BitmapEncoding>(state.range(1));
    CFrameCodec codec;
    if (!codec.Init(SCREEN_32, OutputFormat(static_cast<int>(state.range(2))), WIDTH, HEIGHT)) {
        state.SkipWithError("set-up failed");
        return;
    }
    const ScreenRect rect{0, 0, WIDTH, HEIGHT};
    std::vector<std::uint8_t> output(codec.Bound(encoding, HEIGHT, WIDTH));
    std::size_t written = 0;
    for (auto _ : state) {
        written = codec.Encode(encoding, screen.bytes, output, rect);
        if (written == 0) {
            state.SkipWithError("encoding failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(screen.bytes.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(screen.bytes.size());
}

// args: content
void BM_ZlibCompress(benchmark::State& state)
{
    const TestScreen& screen = Screen(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> output(compressBound(static_cast<uLong>(screen.bytes.size())));
    uLongf written = 0;
    for (auto _ : state) {
        written = static_cast<uLongf>(output.size());
        if (compress(output.data(), &written, screen.bytes.data(), static_cast<uLong>(screen.bytes.size())) != Z_OK) {
            state.SkipWithError("compress failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(screen.bytes.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(screen.bytes.size());
}

void EncodeArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"content", "encoding", "bpp"});
    for (int content : {static_cast<int>(ScreenContent::Text), static_cast<int>(ScreenContent::Photo)})
        for (int encoding : {16, 0, 4, 8})
            for (int bpp : {32, 16})
                bench->Args({content, encoding, bpp});
}

} // namespace

// content: 1 = text-like, 3 = photo-like; encoding: 16 Raw, 0 Zlib, 4 ZlibStream, 8 Hextile.
BENCHMARK(BM_Encode)->Apply(EncodeArguments)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ZlibCompress)->ArgName("content")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
