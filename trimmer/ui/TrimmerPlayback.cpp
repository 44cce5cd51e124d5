#include "trimmer/ui/TrimmerPlayback.h"

#include "trimmer/ui/SlideListCommands.h"
#include "trimmer/ui/TrimmerControls.h"

#include "trimmer/media/Clips.h"

#include "framework/window/Wnd.h"

#include <glog/logging.h>

#include <thread>

namespace trimmer {

CTrimmerPlayback::CTrimmerPlayback(SPorts ports, Clips& clips, std::chrono::milliseconds startWait)
    : m_ports(ports), m_clips(clips), m_startWait(startWait)
{
}

bool CTrimmerPlayback::Begin(const std::string& videoPath, const std::string& screenPath)
{
    m_videoPath = videoPath;
    m_screenPath = screenPath;
    m_hasInstance = m_ports.player.CreateInstance();
    if (!m_hasInstance) {
        LOG(WARNING) << "The player library cannot start: no players, no timer.";
        return false;
    }
    m_ports.window.SetTimer(PLAY_TIMER, PLAY_TIMER_MS);
    StartPlayers();
    return true;
}

void CTrimmerPlayback::StartPlayers()
{
    LOG(INFO) << "CTrimmerPlayback::StartPlayers";
    IDualPlayer& player = m_ports.player;
    m_playersNotStarted = false;
    m_playersReleased = false;
    m_playState = ITrimmerOwner::PLAYING;
    if (!m_videoPath.empty() && !m_screenPath.empty()) {
        player.SetPaths(m_videoPath, m_screenPath);
    }
    player.Open();
    player.Start(m_ports.controls.LeftPane(), m_ports.controls.RightPane());
    std::this_thread::sleep_for(m_startWait);

    const std::int64_t length = player.GetLength();
    m_clips.totalLength = length;
    m_screenPlayedWithLength = length > 0;

    player.Pause();
    m_playState = ITrimmerOwner::PAUSED;
    player.SeekBoth(0);

    m_ports.slideList.SetFocus();
    m_ports.slideList.UpdateCurrentTime(0);
    m_ports.slideList.SelectByTime();
    m_ports.timeline.PostPosition(0);
    m_ports.timeline.SetMediaLength(static_cast<double>(length / 1000));
    m_ports.controls.ShowTotalTime(length);
    m_ports.nodes.EnableNodeButtons(m_ports.nodes.IsOnNodeTime());
    LOG(INFO) << "The players wait at 00:00:00, paused; the screen recording lasts " << length << " ms";
}

void CTrimmerPlayback::OnTimer()
{
    if (m_playersNotStarted || m_screenUnplayable || m_playersReleased) {
        return;
    }
    IDualPlayer& player = m_ports.player;
    const int state = player.GetState();
    if (state == IDualPlayer::STATE_ENDED) {
        if (!m_screenPlayedWithLength) {
            // A recording that is missing or broken ends at once; starting it
            // again would block the window every second for nothing.
            LOG(WARNING) << "The screen recording ended without playing; it is not started again: " << m_screenPath;
            m_screenUnplayable = true;
            return;
        }
        m_playState = ITrimmerOwner::ENDED;
        player.Release();
        StartPlayers();
        m_ports.controls.ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
        m_ports.slideList.SelectByTime();
        m_ports.controls.ShowCurrentTime(0);
        m_ports.timeline.PostPosition(0);
        return;
    }
    if (state == IDualPlayer::STATE_PLAYING) {
        const std::int64_t t = player.GetTime();
        m_ports.slideList.UpdateCurrentTime(t);
        m_ports.controls.ShowCurrentTime(t);
        m_ports.nodes.EnableNodeButtons(m_ports.nodes.IsOnNodeTime());
        m_ports.timeline.PostPosition(t / 1000);
        const std::int64_t length = player.GetLength();
        m_clips.totalLength = length;
        if (length > 0) {
            m_screenPlayedWithLength = true;
        }
    }
}

void CTrimmerPlayback::Pause()
{
    m_ports.player.Pause();
    m_playState = ITrimmerOwner::PAUSED;
    m_ports.controls.ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
}

void CTrimmerPlayback::Resume()
{
    m_ports.player.Resume();
    m_playState = ITrimmerOwner::PLAYING;
    m_ports.controls.ShowPlayLook(CPlayPauseButton::STATE_PLAYING);
}

void CTrimmerPlayback::PauseIfPlaying()
{
    if (m_playState == ITrimmerOwner::PLAYING) {
        Pause();
    }
}

void CTrimmerPlayback::Toggle()
{
    if (m_playState == ITrimmerOwner::PLAYING) {
        Pause();
    } else if (m_playState == ITrimmerOwner::PAUSED) {
        Resume();
    }
}

void CTrimmerPlayback::SeekTo(std::int64_t seconds)
{
    const std::int64_t position = seconds * 1000;
    if (position >= 0) {
        m_ports.player.SeekBoth(position);
    }
    m_ports.slideList.UpdateCurrentTime(position);
    m_ports.controls.ShowCurrentTime(position);
    m_ports.nodes.EnableNodeButtons(m_ports.nodes.IsOnNodeTime());
}

void CTrimmerPlayback::GoToNode(std::int64_t seconds)
{
    if (seconds >= 0) {
        m_ports.player.SeekBoth(seconds * 1000);
    }
    m_ports.timeline.PostPosition(seconds);
    m_ports.controls.ShowCurrentTime(seconds * 1000);
    m_ports.nodes.EnableNodeButtons(true);
    PauseIfPlaying();
}

void CTrimmerPlayback::Release()
{
    PauseIfPlaying();
    m_ports.window.KillTimer(PLAY_TIMER);
    if (!m_playersReleased) {
        m_ports.player.Release();
        m_playersReleased = true;
    }
    if (m_hasInstance) {
        m_ports.player.ReleaseInstance();
        m_hasInstance = false;
    }
}

void CTrimmerPlayback::StartAgain()
{
    m_hasInstance = m_ports.player.CreateInstance();
    if (!m_hasInstance) {
        LOG(WARNING) << "The player library cannot start again: no players, no timer.";
        return;
    }
    m_ports.window.SetTimer(PLAY_TIMER, PLAY_TIMER_MS);
    StartPlayers();
    m_ports.controls.ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
    m_ports.controls.ShowCurrentTime(0);
}

} // namespace trimmer
