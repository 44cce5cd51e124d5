#pragma once

#include "framework/window/WindowTypes.h"

#include <cstdint>
#include <string>

namespace trimmer {

// What the main window's command handlers (the timeline's and the slide
// list's) need from the window: usage events, the toolbar's buttons, the
// hint box and the displays that follow a position.
class ITrimmerCommandHost
{
public:
    virtual ~ITrimmerCommandHost() = default;

    // Queues the usage event with the presentation title as description.
    virtual void QueueEvent(const std::string& name) = 0;
    // Pauses both players (and shows the paused look) when they play.
    virtual void PauseIfPlaying() = 0;
    // Enables or disables the toolbar button that sends the command.
    virtual void EnableTool(UINT command, bool enable) = 0;
    // The hint box: caption "提示", the alert icon, one OK button; returns when it is closed.
    virtual void ShowHint(const char* text) = 0;
    // The players were moved to the position: the slide list's row and the time display follow.
    virtual void ShowPosition(std::int64_t milliseconds) = 0;
    // The timeline's cuts changed: the slide list takes a copy.
    virtual void OnCutsChanged() = 0;
    // The model's slides changed: the timeline strip draws them again.
    virtual void RefreshTimeline() = 0;
};

} // namespace trimmer
