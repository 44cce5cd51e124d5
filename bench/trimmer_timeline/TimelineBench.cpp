// One paint of the timeline control (invalidate, paint now) at 22 px/s with a
// slide every 30 s, a cut every 10 minutes and both marks set, the cursor in
// the middle of the recording: one minute against three hours. The control
// paints only its visible part, so the two should cost about the same (goal:
// each under 16 ms, three hours within 1.5 times one minute).
#include "trimmer/model/XML.h"
#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/TimelineDlg.h"

#include "framework/window/GuiApplication.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CQuietOwner final : public trimmer::ITrimmerOwner
{
public:
    int GetPlayState() const override { return PAUSED; }
    void PausePlayback() override {}
    void ResumePlayback() override {}
    void SeekPlayers(std::int64_t) override {}
    void OnNodeSelected(std::int64_t) override {}
    bool IsOnNodeTime() override { return false; }
    void EnableNodeButtons(bool) override {}
    void EnableZoomButtons(int) override {}
    void RefreshTimeline() override {}
    void PushOperation(const trimmer::COperationRecord&) override {}
    void OnRenameNode() override {}
    void OnDeleteNode() override {}
    XML& GetPresentationModel() override { return m_model; }

private:
    XML m_model;
};

std::string TimeText(int seconds)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

void BM_PaintTimeline(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    CWnd parent;
    parent.CreateEx(0, "timeline_bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 680, 160), nullptr, 0);
    CQuietOwner owner;
    trimmer::CTimelineDlg strip(owner, TAVRO_BIN_DIR);
    strip.Create(&parent);
    strip.MoveWindow(CRect(10, 10, 670, 145));
    std::vector<SlideRecord> slides;
    for (int t = 0; t < length; t += 30) {
        slides.push_back({std::to_string(slides.size() + 1), "slide", TimeText(t)});
    }
    strip.SetSlides(&slides);
    strip.SetMediaLength(length);
    strip.ZoomIn();
    const int middle = length / 2;
    for (int t = 5; t + 20 < length; t += 600) {
        strip.OnSetPosition(0, t);
        strip.ShowStartMark();
        strip.OnSetPosition(0, t + 20);
        strip.ShowEndMark();
        strip.AddCut();
    }
    strip.OnSetPosition(0, middle - 8);
    strip.ShowStartMark();
    strip.OnSetPosition(0, middle + 8);
    strip.ShowEndMark();
    strip.OnSetPosition(0, middle);
    trimmer::CVVEditControl& control = strip.Control();
    if (control.PixelsPerSecond() != 22) {
        state.SkipWithError("the scale is not 22 px/s");
        return;
    }
    control.UpdateWindow();
    for (auto _ : state) {
        control.Invalidate(FALSE);
        control.UpdateWindow();
    }
    state.counters["content_px"] = control.ContentWidth();
    strip.DestroyWindow();
    parent.DestroyWindow();
}

BENCHMARK(BM_PaintTimeline)->ArgName("seconds")->Arg(60)->Arg(3 * 3600)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
