#pragma once

#include "framework/window/ScrollBarGeometry.h"

#include <QPoint>
#include <QTimer>

// Follows a press on a drawn scroll bar until the button comes up, the way
// the window expects of a standard bar: an arrow sends SB_LINEUP/SB_LINEDOWN
// (SB_LINELEFT/SB_LINERIGHT) and the track SB_PAGEUP/SB_PAGEDOWN at once and
// again while the button stays down over that part (after 400 ms, then every
// 50 ms); dragging the thumb sends SB_THUMBTRACK with each new position and
// SB_THUMBPOSITION with the last one at the release; every press ends with
// SB_ENDSCROLL. The messages are WM_VSCROLL or WM_HSCROLL, sent, with the
// code in the low word of wParam and, for the thumb, the position's low 16
// bits in the high word (GetScrollInfo with SIF_TRACKPOS gives it whole).
// While it follows a press the router hands it every mouse message, so the
// window's own mouse handlers see none. GUI thread only.
class CScrollBarTracker
{
public:
    static constexpr int FIRST_REPEAT_MS = 400;
    static constexpr int REPEAT_MS = 50;

    CScrollBarTracker();

    // A press on a bar of the window (screen point); false when it hits no
    // part that scrolls.
    bool Begin(HWND hwnd, int bar, const QPoint& global);
    bool IsActive() const { return m_hwnd != nullptr; }
    void Move(const QPoint& global);
    void Release();
    // The window went away.
    void Forget(HWND hwnd);

    // For painting: the part held down on the window's bar, and whether the thumb is dragged.
    EScrollBarPart PressedPart(HWND hwnd, int bar) const;

private:
    void SendScroll(int code, int position);
    void Repeat();
    void Redraw();
    bool PartUnderCursor() const;
    void End();

    HWND m_hwnd = nullptr;
    int m_bar = 0;
    EScrollBarPart m_part = EScrollBarPart::None;
    QPoint m_cursor;
    int m_grabOffset = 0; // cursor offset from the thumb's leading edge
    int m_trackPosition = 0;
    QTimer m_repeat;
};
