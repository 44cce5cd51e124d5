#include "trimmer/ui/PlayerPair.h"

#include "trimmer/media/LibVlcBackend.h"

namespace trimmer {

namespace {
std::unique_ptr<IMediaBackend> OrLibVlc(std::unique_ptr<IMediaBackend> backend)
{
    return backend != nullptr ? std::move(backend) : std::make_unique<LibVlcBackend>();
}
} // namespace

CPlayerPair::CPlayerPair(std::unique_ptr<IMediaBackend> backend, std::ostream* report)
    : m_player(OrLibVlc(std::move(backend)), report)
{
}

CPlayerPair::~CPlayerPair() = default;

bool CPlayerPair::CreateInstance()
{
    return m_player.CreateInstance();
}

void CPlayerPair::ReleaseInstance()
{
    m_player.ReleaseInstance();
}

void CPlayerPair::SetPaths(const std::string& videoPath, const std::string& screenPath)
{
    m_player.SetPaths(videoPath, screenPath);
}

void CPlayerPair::Open()
{
    m_player.Open();
}

void CPlayerPair::Bind(CVideoPane& pane, HWND hwnd)
{
    if (pane.GetSafeHwnd() == hwnd) {
        return;
    }
    if (pane.GetSafeHwnd() != nullptr) {
        pane.UnsubclassWindow();
    }
    if (hwnd != nullptr) {
        pane.SubclassWindow(hwnd);
        pane.Invalidate(FALSE);
    }
}

void CPlayerPair::Start(HWND leftPane, HWND rightPane)
{
    Bind(m_leftPane, leftPane);
    Bind(m_rightPane, rightPane);
    m_player.Start(&m_leftPane, &m_rightPane);
}

void CPlayerPair::Pause()
{
    m_player.Pause();
}

void CPlayerPair::Resume()
{
    m_player.Resume();
}

void CPlayerPair::SeekBoth(std::int64_t milliseconds)
{
    m_player.SeekBoth(milliseconds);
}

std::int64_t CPlayerPair::GetTime()
{
    return m_player.GetTime();
}

std::int64_t CPlayerPair::GetLength()
{
    return m_player.GetLength();
}

int CPlayerPair::GetState()
{
    return m_player.GetState();
}

void CPlayerPair::Release()
{
    // The panes stay bound and keep showing the last frame.
    m_player.Release();
}

} // namespace trimmer
