#pragma once

#include "framework/window/WindowTypes.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class CWindowWidget;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

// Routes input with the rules the windows are written for, not Qt's: the
// window under the cursor gets each mouse message (no implicit grab) unless
// a window holds the capture; WM_NCHITTEST decides client or non-client and
// HTTRANSPARENT passes the point to the window below; HTCAPTION drags a
// top-level window; WM_MOUSELEAVE and WM_MOUSEHOVER follow TrackMouseEvent;
// WM_SETCURSOR runs before every move; keys become WM_KEYDOWN with virtual
// key codes and one WM_CHAR per character. GUI thread only.
class CInputRouter
{
public:
    static CInputRouter& Instance();

    void HandleMouse(CWindowWidget* receiver, QMouseEvent* event);
    void HandleWheel(CWindowWidget* receiver, QWheelEvent* event);
    // Translates a key event for the given window; false when it was not a key the layer handles.
    bool HandleKey(HWND target, QKeyEvent* event);
    // Sends one WM_CHAR per character of committed text (input methods).
    void HandleCommittedText(HWND target, const QString& text);
    void HandleLeaveTopLevel(CWindowWidget* topLevel);

    // Capture, focus, tracking.
    HWND SetCapture(HWND hwnd);
    bool ReleaseCapture();
    HWND GetCapture() const { return m_capture; }
    HWND SetFocus(HWND hwnd);
    HWND GetFocus() const { return m_focus; }
    void OnQtFocusIn(HWND hwnd);
    void OnQtFocusOut(HWND hwnd, bool windowDeactivated);
    bool TrackMouseEvent(TRACKMOUSEEVENT* track);
    void BeginCaptionDrag(HWND topLevel, const QPoint& globalPoint);

    // Hit testing.
    HWND WindowFromPoint(const QPoint& global, LRESULT* hit = nullptr);
    QPoint CursorPos() const { return m_cursor; }

    // Top-level stacking as the router sees it (most recent first).
    void BringToTop(HWND hwnd);

    // A popup (drop list, menu) closes when a button goes down outside it.
    // A press on the partner window leaves the popup to the partner.
    void RegisterPopup(HWND hwnd, HWND partner, std::function<void()> close);
    void UnregisterPopup(HWND hwnd);

    // Cursor of the window under the mouse.
    HCURSOR SetCursor(HCURSOR cursor);

    // The Qt key event being translated now (edits forward it to their line edit).
    QKeyEvent* CurrentKeyEvent() const { return m_currentKey; }

    void WindowDestroyed(HWND hwnd);

private:
    CInputRouter();
    HWND Descend(CWindowWidget* widget, const QPoint& global, LRESULT* hit);
    void DeliverMouse(HWND target, LRESULT hit, UINT clientMessage, WPARAM keys, const QPoint& global);
    void UpdateTracking(HWND target, bool client, const QPoint& global);
    void OnHoverTimeout();
    void ClosePopupsOutside(HWND target);
    static WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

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
    std::vector<HWND> m_zOrder; // top-level windows, topmost first
    struct Popup
    {
        HWND hwnd = nullptr;
        HWND partner = nullptr;
        std::function<void()> close;
    };
    std::vector<Popup> m_popups;
    QKeyEvent* m_currentKey = nullptr;
};

// The virtual-key code of a Qt key (numeric keypad keys get the keypad codes).
UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);
