#pragma once

#include "trimmer/model/SlideRecord.h"
#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/ISlideList.h"
#include "trimmer/ui/ITrimmerCommandHost.h"

#include <cstdint>
#include <vector>

namespace trimmer {

// The main window's commands on the slide list: create, delete and rename
// a node, and the node buttons that follow whether the play time stands on
// a slide. It reads the presentation model's slide records and reaches the
// window only through ITrimmerCommandHost.
class CSlideListCommands
{
public:
    CSlideListCommands(ITrimmerCommandHost& host, IDualPlayer& player, ISlideList& list,
                       const std::vector<SlideRecord>& slides);

    // A node at the play time.
    void OnCreateNode();
    // The selected row's node; without a selected row only 删除节点 is disabled.
    void OnDeleteNode();
    // The rename edit on the selected row; without one only 重命名 is disabled.
    void OnRenameNode();

    // The play time, rounded half up to whole seconds, is a slide's time.
    bool IsOnNodeTime() const;
    // On a node: 删除节点 and 重命名 enabled, 创建节点 disabled; otherwise the reverse.
    void EnableNodeButtons(bool onNodeTime);

private:
    ITrimmerCommandHost& m_host;
    IDualPlayer& m_player;
    ISlideList& m_list;
    const std::vector<SlideRecord>& m_slides;
};

} // namespace trimmer
