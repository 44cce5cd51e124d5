#pragma once

#include "framework/window/WindowTypes.h"

#include <cstdint>
#include <string>

namespace trimmer {

// The pair of players the main window drives: the camera recording in the
// left pane, the screen recording in the right one. Clock, length and the
// end of playback come from the screen player.
class IDualPlayer
{
public:
    // libvlc's states that the main window tests.
    static constexpr int STATE_PLAYING = 3;
    static constexpr int STATE_ENDED = 6;

    virtual ~IDualPlayer() = default;

    // Makes the player library's instance; false when it cannot start.
    virtual bool CreateInstance() = 0;
    // Releases the instance; nothing when there is none.
    virtual void ReleaseInstance() = 0;

    virtual void SetPaths(const std::string& videoPath, const std::string& screenPath) = 0;
    virtual void Open() = 0;
    // Starts both players into their panes; returns when both were told to play.
    virtual void Start(HWND leftPane, HWND rightPane) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SeekBoth(std::int64_t milliseconds) = 0;
    // The screen player's time; 0 without a video player or when unknown.
    virtual std::int64_t GetTime() = 0;
    // The screen player's length; 0 when unknown.
    virtual std::int64_t GetLength() = 0;
    virtual int GetState() = 0;
    // Stops and releases both players (again: nothing).
    virtual void Release() = 0;
};

} // namespace trimmer
