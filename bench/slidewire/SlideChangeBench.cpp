// bench_slidewire [--benchmark_*]: times one slide change as the add-in
// handles it in the scripted host: the slide text by the title rules, the
// 200 x 150 picture written through a temporary file and a rename, and the
// two messages sent to a receiver listening as the recorder's hidden window.
// Prints the mean time and its ratio to the add-in's 20-ms pointer poll (a
// slide change that takes longer than one poll interval delays the poll).
#include "slidewire/tests/AddInTestBed.h"
#include "slidewire/tests/TestSlideReceiver.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double POLL_INTERVAL_MS = 20.0;

double g_meanMs = 0.0;

void BM_SlideChange(benchmark::State& state)
{
    CAddInTestBed bed;
    bed.Model().FullName = "/home/teacher/课件/第一讲.pptx";
    bed.AddSlide("第一章 课程介绍：目标与安排", {"本节课讲三件事。其余"});
    bed.AddSlide(std::nullopt, {"Recording, cutting and publishing a course", "second box"});
    CTestSlideReceiver receiver;
    if (!receiver.Listen()) {
        state.SkipWithError("another window listens as the recorder's hidden window");
        return;
    }
    if (!bed.Start()) {
        state.SkipWithError("the add-in could not be loaded");
        return;
    }
    bed.App().BeginShow();
    int slide = 0;
    double totalMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bed.App().ShowSlide(slide % 2 + 1);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / 1000.0);
        totalMs += elapsed.count();
        ++slide;
    }
    bed.App().EndShow();
    if (receiver.Messages().size() != static_cast<std::size_t>(slide) * 2 + 2)
        state.SkipWithError("the receiver did not get every message");
    g_meanMs = slide > 0 ? totalMs / slide : 0.0;
    state.counters["ms"] = g_meanMs;
    state.counters["per_poll_interval"] = g_meanMs / POLL_INTERVAL_MS;
}

BENCHMARK(BM_SlideChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    // The picture's text needs fonts, which need a GUI application.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nslide change: %.3f ms, %.3f of the add-in's %.0f-ms poll interval\n", g_meanMs,
                g_meanMs / POLL_INTERVAL_MS, POLL_INTERVAL_MS);
    return 0;
}
