#pragma once

#include "trimmer/ui/BlankArea.h"
#include "trimmer/ui/ITimeline.h"

namespace trimmer {

// A strip area without the timeline (for tests of the other parts): light, no cuts, the
// cursor at 0.
class CEmptyTimeline final : public ITimeline
{
public:
    bool Create(CWnd* parent) override { return m_area.CreateIn(parent); }
    void MoveWindow(const CRect& rect) override { m_area.MoveWindow(rect); }
    void PostPosition(std::int64_t) override {}
    void SetMediaLength(double) override {}
    void SetSlides(const std::vector<SlideRecord>*) override {}
    void ShowStartMark() override {}
    void ShowEndMark() override {}
    std::int64_t CursorSecond() const override { return 0; }
    void AddCut() override {}
    std::vector<CutRange> GetCuts() const override { return {}; }
    void UndoCut() override {}
    void RedoCut() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}

private:
    CBlankArea m_area{RGB(250, 250, 250)};
};

} // namespace trimmer
