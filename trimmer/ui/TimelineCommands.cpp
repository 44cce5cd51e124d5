#include "trimmer/ui/TimelineCommands.h"

#include "trimmer/ui/TrimmerMessages.h"

namespace trimmer {

CTimelineCommands::CTimelineCommands(ITrimmerCommandHost& host, IDualPlayer& player, ITimeline& timeline)
    : m_host(host), m_player(player), m_timeline(timeline)
{
}

void CTimelineCommands::OnDesignStartNode()
{
    const std::int64_t t = m_player.GetTime();
    if (m_startMarked && !(t < m_endMark)) {
        m_host.ShowHint(START_AGAIN_TEXT);
        return;
    }
    m_host.QueueEvent("DesignStartNode");
    m_host.PauseIfPlaying();
    m_startMark = m_player.GetTime();
    m_startMarked = true;
    m_host.EnableTool(TM_DESIGN_END_NODE, true);
    m_timeline.ShowStartMark();
    m_startMarkSecond = m_timeline.CursorSecond();
}

void CTimelineCommands::OnDesignEndNode()
{
    if (!m_startMarked) {
        return;
    }
    m_host.QueueEvent("DesignEndNode");
    const std::int64_t t = m_player.GetTime();
    // The cut is made of the timeline's whole seconds: an end in the start's
    // second would give a cut of no length.
    if (t <= m_startMark || m_timeline.CursorSecond() <= m_startMarkSecond) {
        m_host.ShowHint(END_BEFORE_START_TEXT);
        return;
    }
    m_host.PauseIfPlaying();
    m_endMark = m_player.GetTime();
    m_endMarked = true;
    m_timeline.ShowEndMark();
    m_host.EnableTool(TM_DESIGN_CUT_OFF, true);
}

void CTimelineCommands::OnDesignCutOff()
{
    if (!IsRangeMarked()) {
        return;
    }
    m_host.QueueEvent("DesignCutOff");
    m_startMarked = false;
    m_endMarked = false;
    m_startMark = -1;
    m_endMark = -1;
    m_startMarkSecond = -1;
    m_host.EnableTool(TM_DESIGN_END_NODE, false);
    m_timeline.AddCut();
    m_host.OnCutsChanged();
    m_host.EnableTool(TM_DESIGN_CUT_OFF, false);
    m_host.PauseIfPlaying();
}

void CTimelineCommands::OnZoomIn()
{
    m_host.QueueEvent("ZoomIn");
    m_timeline.ZoomIn();
    m_host.PauseIfPlaying();
}

void CTimelineCommands::OnZoomOut()
{
    m_host.QueueEvent("ZoomOut");
    m_timeline.ZoomOut();
    m_host.PauseIfPlaying();
}

void CTimelineCommands::EnableZoomButtons(int zoomLevel)
{
    m_host.EnableTool(TM_ZOOM_IN, zoomLevel == 2 || zoomLevel == 3);
    m_host.EnableTool(TM_ZOOM_OUT, zoomLevel == 1 || zoomLevel == 3);
}

void CTimelineCommands::StepTo(std::int64_t position, const char* eventName)
{
    m_host.QueueEvent(eventName);
    m_player.SeekBoth(position);
    m_timeline.PostPosition(position / 1000);
    m_host.ShowPosition(position);
    m_host.PauseIfPlaying();
}

void CTimelineCommands::OnPrevSecond()
{
    const std::int64_t t = m_player.GetTime();
    if (t < 1000) {
        return;
    }
    StepTo(t - 1000, "PrevSecond");
}

void CTimelineCommands::OnNextSecond()
{
    const std::int64_t t = m_player.GetTime();
    const std::int64_t length = m_player.GetLength();
    if (t + 1000 > length) {
        return;
    }
    StepTo(t + 1000, "NextSecond");
}

} // namespace trimmer
