#pragma once

#include "trimmer/media/IFrameSink.h"

#include "framework/gfx/GfxTypes.h"
#include "framework/window/Wnd.h"

#include <QImage>

#include <atomic>
#include <mutex>

namespace trimmer {

// The largest rectangle of the frame's shape centred in the area.
CRect AspectFit(const CSize& frame, const CRect& area);

// A player's pane: takes over an existing child window and paints the latest
// frame aspect-fit on #242527. Frames arrive on the player library's thread;
// each is copied under a lock and the window is invalidated through a posted
// message, so painting stays on the GUI thread.
class CVideoPane final : public CWnd, public IFrameSink
{
public:
    static constexpr COLORREF BACKGROUND = RGB(0x24, 0x25, 0x27);

    CVideoPane() = default;
    ~CVideoPane() override;

    void OnFrame(const std::uint8_t* pixels, int width, int height, int pitch) override;

    // A copy of the latest frame (null before the first) and how many came.
    QImage LatestFrame() const;
    int FrameCount() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT WM_FRAME_ARRIVED = WM_APP + 0x30;

    void Paint();

    mutable std::mutex m_mutex;
    QImage m_frame;
    int m_frameCount = 0;
    // A repaint is posted and not handled yet (frames in between only replace the image).
    std::atomic<bool> m_repaintPosted{false};
};

} // namespace trimmer
