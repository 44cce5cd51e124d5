#pragma once

#include "trimmer/ui/OperationRecord.h"

namespace trimmer {

// What the timeline control calls on the strip that holds it.
class ITimelineHost
{
public:
    virtual ~ITimelineHost() = default;

    // A cut was added; its record goes to the editor's operation log.
    virtual void OnCutAdded(const COperationRecord& record) = 0;
    // The zoom state after a scale change: 1 largest scale, 2 smallest, 3
    // both ways open, 0 neither (media too short to zoom).
    virtual void OnZoomState(int state) = 0;
    // The user dragged or edited: playback pauses when it is playing.
    virtual void PauseIfPlaying() = 0;
    // The control scrolled itself; the scroll bar follows.
    virtual void OnControlScrolled(int position) = 0;
};

} // namespace trimmer
