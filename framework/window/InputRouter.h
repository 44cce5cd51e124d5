#pragma once

#include "framework/window/InputRecord.h"
#include "framework/window/ScrollBarTracker.h"
#include "framework/window/WindowTypes.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CWindowWidget;

// Routes input with the rules the windows are written for, not Qt's: the
// window under the cursor gets each mouse message (no implicit grab) unless
// a window holds the capture; WM_NCHITTEST decides client or non-client and
// HTTRANSPARENT passes the point to the window below, as does a window with
// WS_EX_TRANSPARENT (hit-testing skips it); HTCAPTION drags a top-level
// window; WM_MOUSELEAVE and WM_MOUSEHOVER follow TrackMouseEvent;
// WM_SETCURSOR runs before every move; keys become WM_KEYDOWN with virtual
// key codes and one WM_CHAR per character; windows of a WS_EX_NOACTIVATE
// top-level window never take the focus. Input arrives as plain records from
// the Qt bridge (CWindowWidget). GUI thread only.
class CInputRouter
{
public:
    static CInputRouter& Instance();

    void HandleMouse(const SMouseInput& input);
    void HandleWheel(const SWheelInput& input);
    // The same for a horizontal wheel (input.delta is the sideways amount):
    // WM_MOUSEHWHEEL.
    void HandleHorizontalWheel(const SWheelInput& input);
    // Translates a key for the given window; false when the window is gone.
    bool HandleKey(HWND target, const SKeyInput& input);
    // Sends one WM_CHAR per character of committed text (input methods).
    void HandleCommittedText(HWND target, const std::u32string& text);
    // The cursor left a top-level window (to a place the layer gets no input from).
    void HandleLeaveTopLevel(HWND topLevel);
    // The program lost the activation (another program's window became active).
    void HandleApplicationDeactivated();

    // Capture, focus, tracking.
    HWND SetCapture(HWND hwnd);
    bool ReleaseCapture();
    HWND GetCapture() const { return m_capture; }
    // Null (and nothing changes) for a window that is gone or may not take the focus.
    HWND SetFocus(HWND hwnd);
    HWND GetFocus() const { return m_focus; }
    // The platform moved its keyboard focus onto or away from a window.
    void OnFocusIn(HWND hwnd);
    void OnFocusOut(HWND hwnd, bool windowDeactivated);
    bool TrackMouseEvent(TRACKMOUSEEVENT* track);
    void BeginCaptionDrag(HWND topLevel, const QPoint& globalPoint);
    // A press on a drawn scroll bar (screen point): the tracker takes every
    // mouse message until the left button comes up. False when the press
    // hits nothing that scrolls.
    bool BeginScrollBarTracking(HWND hwnd, int bar, const QPoint& globalPoint);
    const CScrollBarTracker& ScrollTracker() const { return m_scrollTracker; }

    // Hit testing.
    HWND WindowFromPoint(const QPoint& global, LRESULT* hit = nullptr);
    QPoint CursorPos() const { return m_cursor; }
    // Input the program got outside its windows (a click on its tray icon).
    void NoteCursorPos(const QPoint& global) { m_cursor = global; }

    // Top-level stacking as the router sees it (most recent first).
    void BringToTop(HWND hwnd);

    // A popup (drop list, menu) closes when a button goes down outside it.
    // A press on the partner window leaves the popup to the partner.
    void RegisterPopup(HWND hwnd, HWND partner, std::function<void()> close);
    void UnregisterPopup(HWND hwnd);

    // Input observers: told of every key press, button press and application
    // deactivation before it is dispatched. One per window; it goes with the window.
    bool AddInputObserver(HWND hwnd, InputObserver observer);
    void RemoveInputObserver(HWND hwnd);

    // Cursor of the window under the mouse.
    HCURSOR SetCursor(HCURSOR cursor);

    // The key being translated now, or null (edits pass its modifiers on to their line edit).
    const SKeyInput* CurrentKey() const { return m_currentKey; }

    void WindowDestroyed(HWND hwnd);

private:
    CInputRouter();
    HWND Descend(CWindowWidget* widget, const QPoint& global, LRESULT* hit);
    void DeliverMouse(HWND target, LRESULT hit, UINT clientMessage, WPARAM keys, const QPoint& global);
    void DeliverWheel(const SWheelInput& input, UINT message);
    void UpdateTracking(HWND target, bool client, const QPoint& global);
    void OnHoverTimeout();
    void ClosePopupsOutside(HWND target);
    void NotifyObservers(EInputNotice notice);
    static WPARAM KeyState(WPARAM buttons, const SInputModifiers& modifiers);

    struct Tracking
    {
        HWND hwnd = nullptr;
        bool leave = false;
        bool hover = false;
        bool nonClient = false;
        int hoverTimeMs = HOVER_TIME_MS;
        QRect hoverRect; // screen coordinates
    };

    struct CaptionDrag
    {
        HWND hwnd = nullptr;
        QPoint startCursor;
        QPoint startWindow;
    };

    HWND m_capture = nullptr;
    HWND m_focus = nullptr;
    HWND m_mouseWindow = nullptr;
    QPoint m_cursor;
    Tracking m_tracking;
    QTimer m_hoverTimer;
    CaptionDrag m_drag;
    CScrollBarTracker m_scrollTracker;
    std::vector<HWND> m_zOrder; // top-level windows, topmost first
    struct Popup
    {
        HWND hwnd = nullptr;
        HWND partner = nullptr;
        std::function<void()> close;
    };
    std::vector<Popup> m_popups;
    std::map<HWND, InputObserver> m_observers;
    const SKeyInput* m_currentKey = nullptr;
};
