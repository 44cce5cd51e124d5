// The pieces of a capture frame on the 1080p screen of $DISPLAY: a whole
// screen read through MIT-SHM and through GetImage, and the capture's block
// compare of an unchanged screen beside a plain memcmp of the same buffers.
#include "bench/glimpse_capture/ShmReader.h"

#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/ScreenSurface.h"
#include "glimpse/capture/X11ScreenBackend.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/Region.h"
#include "glimpse/core/StreamBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

class CDropHost final : public ISurfaceHost
{
public:
    void Deliver(CStreamBuffer* holder) override { holder->Release(); }
    void SetLastError(std::string_view) override {}
};

void BM_ShmRead1080p(benchmark::State& state)
{
    CShmReader reader;
    if (!reader.Open()) {
        state.SkipWithError("no MIT-SHM");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Read());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reader.Size()));
}
BENCHMARK(BM_ShmRead1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetImageRead1080p(benchmark::State& state)
{
    CShmReader reader;
    if (!reader.Open()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.ReadWithGetImage());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reader.Size()));
}
BENCHMARK(BM_GetImageRead1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The surface with the screen read and compared once, so the live buffer and
// the previous frame are equal.
struct SSettledSurface
{
    SSettledSurface()
    {
        SSurfaceSettings settings;
        settings.colourDepth = 32;
        opened = surface.Open(settings);
        if (opened) {
            CRegion ignored;
            surface.ReadRect(surface.ScreenRectangle());
            surface.CompareRect(ignored, surface.ScreenRectangle());
        }
    }

    CX11ScreenBackend backend;
    CFrameCodec codec;
    CDropHost host;
    CCustomEvents events{CMonotonicClock::Instance(), "/tmp/"};
    CScreenSurface surface{backend, codec, host, events};
    bool opened = false;
};

void BM_CompareUnchanged1080p(benchmark::State& state)
{
    SSettledSurface settled;
    if (!settled.opened) {
        state.SkipWithError("no display");
        return;
    }
    const ScreenRect screen = settled.surface.ScreenRectangle();
    for (auto _ : state) {
        CRegion changed;
        settled.surface.CompareRect(changed, screen);
        benchmark::DoNotOptimize(changed.HoldsRegion());
    }
}
BENCHMARK(BM_CompareUnchanged1080p)->Unit(benchmark::kMillisecond);

void BM_Memcmp1080p(benchmark::State& state)
{
    SSettledSurface settled;
    if (!settled.opened) {
        state.SkipWithError("no display");
        return;
    }
    const std::span<const std::uint8_t> live = settled.surface.LiveBuffer();
    const std::vector<std::uint8_t> previous(live.begin(), live.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(live.data(), previous.data(), live.size()));
}
BENCHMARK(BM_Memcmp1080p)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
