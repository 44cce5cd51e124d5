#pragma once

#include "trimmer/ui/OperationRecord.h"

#include <cstdint>

class XML;

namespace trimmer {

// What the slide list and the timeline strip call on the main window.
class ITrimmerOwner
{
public:
    // Play states.
    static constexpr int PLAYING = 0;
    static constexpr int PAUSED = 1;
    static constexpr int ENDED = 2;

    virtual ~ITrimmerOwner() = default;

    virtual int GetPlayState() const = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;
    // Both players to seconds (when not negative), the list, the time display and the node buttons follow.
    virtual void SeekPlayers(std::int64_t seconds) = 0;
    // A row was clicked: players, strip and time display go to its time.
    virtual void OnNodeSelected(std::int64_t seconds) = 0;
    virtual bool IsOnNodeTime() = 0;
    virtual void EnableNodeButtons(bool onNodeTime) = 0;
    virtual void EnableZoomButtons(int zoomLevel) = 0;
    // Hands the strip the model's slide list again and redraws it.
    virtual void RefreshTimeline() = 0;
    virtual void PushOperation(const COperationRecord& record) = 0;
    // The slide list's menu commands.
    virtual void OnRenameNode() = 0;
    virtual void OnDeleteNode() = 0;
    // The presentation model the slide list edits.
    virtual XML& GetPresentationModel() = 0;
};

} // namespace trimmer
