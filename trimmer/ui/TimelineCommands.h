#pragma once

#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/ITimeline.h"
#include "trimmer/ui/ITrimmerCommandHost.h"

#include <cstdint>

namespace trimmer {

// The main window's commands on the timeline strip: the start and end marks
// and the cut between them, zoom, and the one-second steps. It keeps the
// mark state (start marked, then end marked, then the cut clears both) and
// reaches the window only through ITrimmerCommandHost.
class CTimelineCommands
{
public:
    static constexpr const char* START_AGAIN_TEXT = "已编辑起点，请选择终点！";
    static constexpr const char* END_BEFORE_START_TEXT = "终点必须在起点之后！";

    CTimelineCommands(ITrimmerCommandHost& host, IDualPlayer& player, ITimeline& timeline);

    // A start mark at the play time; refused with a hint while a start is
    // marked and the play time is not before the end mark.
    void OnDesignStartNode();
    // An end mark at the play time after a start mark; refused with a hint
    // when it is not after the start, also in the start's whole second (the
    // cut would have no length).
    void OnDesignEndNode();
    // The marked range becomes a cut; the marks are cleared.
    void OnDesignCutOff();
    void OnZoomIn();
    void OnZoomOut();
    // Both players one second back or on, inside the recording.
    void OnPrevSecond();
    void OnNextSecond();
    // The strip's zoom level (1 only out, 2 only in, 3 both) enables the zoom buttons.
    void EnableZoomButtons(int zoomLevel);

    // A start and an end are marked: 裁剪 may run.
    bool IsRangeMarked() const { return m_startMarked && m_endMarked; }
    std::int64_t StartMark() const { return m_startMark; }
    std::int64_t EndMark() const { return m_endMark; }

private:
    void StepTo(std::int64_t position, const char* eventName);

    ITrimmerCommandHost& m_host;
    IDualPlayer& m_player;
    ITimeline& m_timeline;
    bool m_startMarked = false;
    bool m_endMarked = false;
    std::int64_t m_startMark = -1;
    std::int64_t m_endMark = -1;
    std::int64_t m_startMarkSecond = -1;
};

} // namespace trimmer
