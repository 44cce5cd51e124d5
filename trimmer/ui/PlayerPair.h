#pragma once

#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/VideoPane.h"

#include "trimmer/media/DualPlayer.h"

#include <memory>
#include <ostream>

namespace trimmer {

class IMediaBackend;

// The main window's player pair: the dual player over a player library, each
// player bound to its pane (the pane window is taken over to paint frames).
class CPlayerPair final : public IDualPlayer
{
public:
    // libvlc unless another backend is given. Release reports its steps on
    // report (standard output by default).
    explicit CPlayerPair(std::unique_ptr<IMediaBackend> backend = nullptr, std::ostream* report = nullptr);
    ~CPlayerPair() override;

    bool CreateInstance() override;
    void ReleaseInstance() override;
    void SetPaths(const std::string& videoPath, const std::string& screenPath) override;
    void Open() override;
    void Start(HWND leftPane, HWND rightPane) override;
    void Pause() override;
    void Resume() override;
    void SeekBoth(std::int64_t milliseconds) override;
    std::int64_t GetTime() override;
    std::int64_t GetLength() override;
    int GetState() override;
    void Release() override;

    // The panes' frames, for checks.
    const CVideoPane& LeftPane() const { return m_leftPane; }
    const CVideoPane& RightPane() const { return m_rightPane; }

private:
    static void Bind(CVideoPane& pane, HWND hwnd);

    // Declared before the player, so the players stop before the panes go.
    CVideoPane m_leftPane;
    CVideoPane m_rightPane;
    DualPlayer m_player;
};

} // namespace trimmer
