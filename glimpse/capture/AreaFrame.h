#pragma once

#include "glimpse/capture/IScreenBackend.h"

#include "framework/window/Wnd.h"

#include <array>
#include <memory>

class CCaptureSelection;

// The on-screen frame around the capture area: a frameless top-level tool
// window "ScreenShared", stay-on-top and never activated, shaped to a band
// BAND pixels wide around the area, so only the band shows and clicks inside
// the area reach the windows below. The band is a navy forward-diagonal
// hatch; while editable it carries eight black handles.
//
// Dragging a handle moves its edges (a corner two, a middle handle one); the
// geometry is clamped so that the area keeps at least MIN_SIDE pixels and the
// window stays inside the desktop. Dragging the band elsewhere moves the
// window (it answers HTCAPTION; the window layer moves it). When a drag or a
// move ends, the capture's area rectangle becomes the window's rectangle
// shrunk by BAND on each side, clipped to the desktop, in screen coordinates
// (the capture's, whose origin is the desktop's top left).
//
// Window coordinates here are the window layer's (X root coordinates); the
// desktop places the capture's screen among them. GUI thread only.
class CAreaFrame final : public CWnd
{
public:
    static constexpr int BAND = 5;
    static constexpr int HANDLE = 5;
    static constexpr int HANDLE_SLOP = 3;
    static constexpr int MIN_SIDE = 15;
    static constexpr int HANDLES = 8;

    CAreaFrame(std::shared_ptr<CCaptureSelection> selection, const SScreenInfo& desktop);
    ~CAreaFrame() override;

    // Makes the window, hidden and editable, around inner (window layer coordinates).
    bool Create(const CRect& inner);
    // Puts the band around inner without activating; refused (false) when
    // inner is narrower or lower than BAND.
    bool PlaceAround(const CRect& inner);
    void Show();
    void Hide();
    void SetEditable(bool editable);
    bool IsEditable() const { return m_editable; }
    void SetDesktop(const SScreenInfo& desktop) { m_desktop = desktop; }

    // The area inside the band (window layer coordinates).
    CRect InnerRect() const;
    // The area inside the band clipped to the desktop, in screen coordinates.
    ScreenRect AreaRect() const;
    // The handle a point of the window is on (within HANDLE_SLOP), or -1.
    int HandleAt(const CPoint& point) const;
    const std::array<CRect, HANDLES>& Handles() const { return m_handles; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CRect DesktopRect() const;
    void Reshape();
    void Paint();
    void DragHandleTo(const CPoint& screen);
    void StoreArea();
    static int CursorOf(int handle);

    std::shared_ptr<CCaptureSelection> m_selection;
    SScreenInfo m_desktop;
    bool m_editable = true;
    std::array<CRect, HANDLES> m_handles;
    int m_dragged = -1;
};
