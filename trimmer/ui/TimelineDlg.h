#pragma once

#include "trimmer/ui/ITimeline.h"
#include "trimmer/ui/ITimelineHost.h"
#include "trimmer/ui/SkinScrollbar.h"
#include "trimmer/ui/VVEditControl.h"

#include "framework/window/Wnd.h"

#include <string>
#include <vector>

namespace trimmer {

class ITrimmerOwner;

// The strip under the screen pane: the timeline control over a 16-pixel
// skinned scroll bar. It turns the control's position reports into seeks of
// the players, keeps the bar in step with the control's scrolling, passes
// zoom steps and the undo and redo of cuts on, and gives new cut records to
// the main window's operation log.
class CTimelineDlg : public CWnd, public ITimeline, public ITimelineHost
{
public:
    static constexpr int BAR_HEIGHT = 16;

    CTimelineDlg(ITrimmerOwner& owner, std::string exeFolder);
    ~CTimelineDlg() override;

    // ITimeline
    bool Create(CWnd* parent) override;
    void MoveWindow(const CRect& rect) override;
    void PostPosition(std::int64_t seconds) override;
    void SetMediaLength(double seconds) override;
    void SetSlides(const std::vector<SlideRecord>* slides) override;
    void ShowStartMark() override;
    void ShowEndMark() override;
    std::int64_t CursorSecond() const override { return m_control.Position(); }
    void AddCut() override;
    std::vector<CutRange> GetCuts() const override { return m_control.Cuts(); }
    void UndoCut() override;
    void RedoCut() override;
    void ZoomIn() override;
    void ZoomOut() override;

    // ITimelineHost
    void OnCutAdded(const COperationRecord& record) override;
    void OnZoomState(int state) override;
    void PauseIfPlaying() override;
    void OnControlScrolled(int position) override;

    // WM_TIMELINE_POS: wParam 1, lParam content pixels from the control (a
    // seek); otherwise lParam whole seconds (the cursor follows playback).
    void OnSetPosition(WPARAM wParam, LPARAM lParam);
    // A notification of the scroll bar (code and value).
    void OnHScroll(int code, int value);
    void Relayout();

    CVVEditControl& Control() { return m_control; }
    CSkinScrollbar& ScrollBar() { return m_scrollBar; }
    int ZoomLevel() const { return m_zoomLevel; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateScrollRange();

    ITrimmerOwner& m_owner;
    std::string m_exeFolder;
    CVVEditControl m_control;
    CSkinScrollbar m_scrollBar;
    int m_zoomLevel = 0;
    // No media until the players tell the length.
    double m_mediaLength = 0.0;
    // Cuts undone, newest last, for redo (the operation log undoes and redoes
    // cuts in reverse order of adding, so the newest is the one redone).
    std::vector<CutRange> m_undone;
};

} // namespace trimmer
