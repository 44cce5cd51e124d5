#pragma once

#include "trimmer/media/IMediaBackend.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace trimmer {

// The camera ("left", video) and screen ("right") players of the clip
// editor, driven together. Clock, length and state come from the screen
// player. Every call on the GUI thread.
class DualPlayer
{
public:
    // Release reports its steps on the stream (standard output by default).
    explicit DualPlayer(std::unique_ptr<IMediaBackend> backend, std::ostream* report = nullptr);
    ~DualPlayer();
    DualPlayer(const DualPlayer&) = delete;
    DualPlayer& operator=(const DualPlayer&) = delete;

    bool CreateInstance();
    void ReleaseInstance();

    void SetPaths(const std::string& videoPath, const std::string& screenPath);
    // A player for each recording.
    void Open();
    // Binds each player to its sink and tells both to play, back to back:
    // playing is asynchronous, the caller waits for the first frames.
    void Start(IFrameSink* videoSink, IFrameSink* screenSink);
    void Pause();
    void Resume();
    void SeekBoth(std::int64_t milliseconds);
    // The screen player's time; 0 without a video player or when unknown.
    std::int64_t GetTime();
    // The screen player's length; 0 when unknown.
    std::int64_t GetLength();
    int GetState();
    // Stops and releases the video player, then the screen player.
    void Release();

private:
    void StopAndRelease(IMediaBackend::Player& player, const char* side);

    std::unique_ptr<IMediaBackend> m_backend;
    std::ostream& m_report;
    std::string m_videoPath;
    std::string m_screenPath;
    IMediaBackend::Player m_video = nullptr;
    IMediaBackend::Player m_screen = nullptr;
};

} // namespace trimmer
