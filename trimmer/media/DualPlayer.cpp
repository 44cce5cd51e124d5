#include "trimmer/media/DualPlayer.h"

#include <glog/logging.h>

#include <iostream>

namespace trimmer {

DualPlayer::DualPlayer(std::unique_ptr<IMediaBackend> backend, std::ostream* report)
    : m_backend(std::move(backend)), m_report(report != nullptr ? *report : std::cout)
{
}

DualPlayer::~DualPlayer()
{
    if (m_video != nullptr || m_screen != nullptr) {
        Release();
    }
    m_backend->ReleaseInstance();
}

bool DualPlayer::CreateInstance()
{
    return m_backend->HasInstance() || m_backend->CreateInstance();
}

void DualPlayer::ReleaseInstance()
{
    m_backend->ReleaseInstance();
}

void DualPlayer::SetPaths(const std::string& videoPath, const std::string& screenPath)
{
    m_videoPath = videoPath;
    m_screenPath = screenPath;
}

void DualPlayer::Open()
{
    if (m_video != nullptr || m_screen != nullptr) {
        Release();
    }
    m_video = m_backend->OpenPlayer(m_videoPath);
    m_screen = m_backend->OpenPlayer(m_screenPath);
    LOG(INFO) << "Players opened: " << m_videoPath << " | " << m_screenPath;
}

void DualPlayer::Start(IFrameSink* videoSink, IFrameSink* screenSink)
{
    if (m_video != nullptr) {
        m_backend->SetFrameSink(m_video, videoSink);
        m_backend->Play(m_video);
    }
    if (m_screen != nullptr) {
        m_backend->SetFrameSink(m_screen, screenSink);
        m_backend->Play(m_screen);
    }
}

void DualPlayer::Pause()
{
    for (IMediaBackend::Player player : {m_video, m_screen}) {
        if (player != nullptr) {
            m_backend->SetPause(player, true);
        }
    }
}

void DualPlayer::Resume()
{
    for (IMediaBackend::Player player : {m_video, m_screen}) {
        if (player != nullptr) {
            m_backend->SetPause(player, false);
        }
    }
}

void DualPlayer::SeekBoth(std::int64_t milliseconds)
{
    for (IMediaBackend::Player player : {m_video, m_screen}) {
        if (player != nullptr) {
            m_backend->SetTime(player, milliseconds);
        }
    }
}

std::int64_t DualPlayer::GetTime()
{
    if (m_video == nullptr || m_screen == nullptr) {
        return 0;
    }
    const std::int64_t t = m_backend->GetTime(m_screen);
    return t < 0 ? 0 : t;
}

std::int64_t DualPlayer::GetLength()
{
    if (m_screen == nullptr) {
        return 0;
    }
    const std::int64_t length = m_backend->GetLength(m_screen);
    return length < 0 ? 0 : length;
}

int DualPlayer::GetState()
{
    return m_screen == nullptr ? 0 : m_backend->GetState(m_screen);
}

void DualPlayer::StopAndRelease(IMediaBackend::Player& player, const char* side)
{
    m_report << "stop " << side << " mp" << std::endl;
    if (player != nullptr) {
        m_backend->Stop(player);
    }
    m_report << "release " << side << " mp" << std::endl;
    if (player != nullptr) {
        m_backend->ReleasePlayer(player);
        player = nullptr;
    }
}

void DualPlayer::Release()
{
    m_report << "come into vlc" << std::endl;
    StopAndRelease(m_video, "left");
    StopAndRelease(m_screen, "right");
    m_report << "vlc clear over" << std::endl;
}

} // namespace trimmer
