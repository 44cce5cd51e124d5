#include "trimmer/ui/SlideListCommands.h"

#include "trimmer/model/SlideTime.h"
#include "trimmer/ui/TrimmerMessages.h"

#include <algorithm>

namespace trimmer {

CSlideListCommands::CSlideListCommands(ITrimmerCommandHost& host, IDualPlayer& player, ISlideList& list,
                                       const std::vector<SlideRecord>& slides)
    : m_host(host), m_player(player), m_list(list), m_slides(slides)
{
}

void CSlideListCommands::OnCreateNode()
{
    m_host.QueueEvent("createNode");
    m_list.CreateNode(m_player.GetTime());
    m_host.PauseIfPlaying();
    m_host.RefreshTimeline();
    EnableNodeButtons(IsOnNodeTime());
}

void CSlideListCommands::OnDeleteNode()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0) {
        m_host.EnableTool(TM_DELETE_NODE, false);
        return;
    }
    m_host.QueueEvent("DeleteNode");
    m_list.DeleteNode(row);
    m_host.PauseIfPlaying();
    m_host.RefreshTimeline();
    EnableNodeButtons(IsOnNodeTime());
}

void CSlideListCommands::OnRenameNode()
{
    const int row = m_list.GetSelectedRow();
    if (row < 0) {
        m_host.EnableTool(TM_RENAME_NODE, false);
        return;
    }
    m_host.QueueEvent("RenameNode");
    m_list.RenameNode(row);
    m_host.PauseIfPlaying();
}

bool CSlideListCommands::IsOnNodeTime() const
{
    const std::int64_t milliseconds = m_player.GetTime();
    const auto second = static_cast<std::int64_t>(static_cast<double>(milliseconds) / 1000.0 + 0.5);
    return std::any_of(m_slides.begin(), m_slides.end(),
                       [second](const SlideRecord& slide) { return TimeTextToSeconds(slide.time) == second; });
}

void CSlideListCommands::EnableNodeButtons(bool onNodeTime)
{
    m_host.EnableTool(TM_DELETE_NODE, onNodeTime);
    m_host.EnableTool(TM_RENAME_NODE, onNodeTime);
    m_host.EnableTool(TM_CREATE_NODE, !onNodeTime);
}

} // namespace trimmer
