#pragma once

#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/ISlideList.h"
#include "trimmer/ui/ITimeline.h"
#include "trimmer/ui/ITrimmerOwner.h"

#include "framework/window/WindowTypes.h"

#include <chrono>
#include <cstdint>
#include <string>

class CWnd;
class Clips;

namespace trimmer {

class CSlideListCommands;
class CTrimmerControls;

// The main window's playback: the player pair started paused at 0, the
// one-second timer that lets the slide list, the strip and the time display
// follow the screen player (and starts a recording that played to its end
// again), play and pause with the buttons' look, seeks, and the release of
// the players around file work and at the end. It owns the play state.
class CTrimmerPlayback
{
public:
    static constexpr UINT_PTR PLAY_TIMER = 1;
    static constexpr UINT PLAY_TIMER_MS = 1000;

    struct SPorts
    {
        IDualPlayer& player;
        ISlideList& slideList;
        ITimeline& timeline;
        CTrimmerControls& controls;
        CSlideListCommands& nodes;
        // The window that owns the timer.
        CWnd& window;
    };

    // startWait: how long the players play before they are paused at 0.
    CTrimmerPlayback(SPorts ports, Clips& clips, std::chrono::milliseconds startWait);

    // Makes the player library's instance, starts the timer and the players
    // on the recordings (empty paths: the player's own); false without an
    // instance (then nothing plays and no timer runs).
    bool Begin(const std::string& videoPath, const std::string& screenPath);
    // The timer's tick.
    void OnTimer();

    // ITrimmerOwner's play states.
    int State() const { return m_playState; }
    void Pause();
    void Resume();
    void PauseIfPlaying();
    // Play/pause: pauses while playing, resumes while paused.
    void Toggle();
    // Both players to seconds (when not negative); the list, the time display and the node buttons follow.
    void SeekTo(std::int64_t seconds);
    // A row was clicked: players, strip and time display go to its time, paused.
    void GoToNode(std::int64_t seconds);

    // Paused, the timer stopped, players and instance released (again: nothing).
    void Release();
    // After file work that failed: the instance, the timer and the players again, paused at 0.
    void StartAgain();

    bool IsScreenUnplayable() const { return m_screenUnplayable; }

private:
    void StartPlayers();

    SPorts m_ports;
    Clips& m_clips;
    std::chrono::milliseconds m_startWait;
    std::string m_videoPath;
    std::string m_screenPath;
    int m_playState = ITrimmerOwner::PLAYING;
    bool m_playersNotStarted = true;
    bool m_hasInstance = false;
    bool m_playersReleased = false;
    bool m_screenPlayedWithLength = false;
    bool m_screenUnplayable = false;
};

} // namespace trimmer
