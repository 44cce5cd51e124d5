#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/InputRecord.h"
#include "framework/window/WindowTypes.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CWnd;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QMoveEvent;
class QTimer;

// The one bridge between Qt and the window layer: a QWidget per window that
// owns the window's state (handle, styles, id, text, client rectangle, the
// retained ARGB surface, the pending invalid region, timers) and turns the
// QEvents it receives into plain input records for the router and into
// messages. No handler above the layer sees a QEvent. The state is private:
// the rest of the layer reaches it through the accessors below, which keep
// the Qt side (window flags, attributes, masks) in step with it.
class CWindowWidget : public QWidget
{
public:
    // Registers the new window in the handle table. A window without
    // WS_CHILD is a top-level window; owner is the window it stays above.
    CWindowWidget(DWORD style, DWORD exStyle, UINT id, HWND owner, QWidget* parentWidget);
    ~CWindowWidget() override;

    HWND Handle() const { return m_hwnd; }

    // The procedure chain: the creator is the object that created the
    // window, the top is the object messages reach first.
    CWnd* Top() const { return m_chain.empty() ? nullptr : m_chain.back(); }
    CWnd* Creator() const { return m_chain.empty() ? nullptr : m_chain.front(); }
    // The object below wnd in the chain (what its default processing calls), or null.
    CWnd* Below(const CWnd* wnd) const;
    void PushObject(CWnd* wnd) { m_chain.push_back(wnd); }
    void RemoveObject(const CWnd* wnd);
    // Empties the chain (the window is going) and returns what it held.
    std::vector<CWnd*> TakeObjects();

    // Window state.
    DWORD Style() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }
    DWORD ExStyle() const { return m_exStyle; }
    // Also brings the Qt side in line: translucency, input transparency,
    // stacking and activation of a top-level window.
    void SetExStyle(DWORD exStyle);
    UINT Id() const { return m_id; }
    void SetId(UINT id) { m_id = id; }
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    HWND Owner() const { return m_owner; }
    const CFont* Font() const { return m_font; }
    void SetFont(const CFont* font) { m_font = font; }
    bool IsWindowEnabled() const { return m_enabled; }
    void SetWindowEnabled(bool enabled) { m_enabled = enabled; }
    bool WantsDoubleClicks() const { return m_wantsDoubleClicks; }
    void SetWantsDoubleClicks(bool wants) { m_wantsDoubleClicks = wants; }
    // Scroll state of SB_HORZ and SB_VERT.
    const SCROLLINFO& Scroll(int bar) const { return m_scroll[bar == SB_HORZ ? 0 : 1]; }
    void SetScroll(int bar, const SCROLLINFO& state) { m_scroll[bar == SB_HORZ ? 0 : 1] = state; }
    // Whether the layer draws the window's scroll bars and answers clicks on
    // them (CWnd::UseStandardScrollBars); a disabled bar is drawn without a
    // thumb and takes no clicks.
    bool HasStandardScrollBars() const { return m_standardScrollBars; }
    void SetStandardScrollBars(bool standard) { m_standardScrollBars = standard; }
    bool IsScrollBarDisabled(int bar) const { return m_scrollDisabled[bar == SB_HORZ ? 0 : 1]; }
    void SetScrollBarDisabled(int bar, bool disabled) { m_scrollDisabled[bar == SB_HORZ ? 0 : 1] = disabled; }
    // Shows the cursor over the window; returns the one shown before.
    HCURSOR SetWindowCursor(HCURSOR cursor);
    // The colour WM_ERASEBKGND fills with by default, when it has one.
    std::optional<COLORREF> EraseColour() const { return m_eraseColour; }
    void SetEraseColour(COLORREF colour) { m_eraseColour = colour; }

    // Life cycle.
    bool IsCreated() const { return m_created; }
    void MarkCreated() { m_created = true; }
    bool IsDestroying() const { return m_destroying; }
    void SetDestroying(bool destroying) { m_destroying = destroying; }

    // Minimised, maximised or restored; a change sends WM_SIZE. A top-level
    // window that becomes minimised hides its visible owned top-level
    // windows first; its restore shows them again, without activation,
    // before WM_SIZE (those the program hid or destroyed meanwhile stay away).
    WPARAM SizeState() const { return m_sizeState; }
    void ChangeSizeState(WPARAM state);
    // A window run modally (DoModal) shows even while its owner is minimised.
    bool RunsModally() const { return m_runsModally; }
    void SetRunsModally(bool modal) { m_runsModally = modal; }
    // An owned window asked to show while this window is minimised: it waits
    // for the restore. False when this window is not minimised.
    bool DeferShowUntilRestore(HWND owned);
    // The program hid an owned window: the restore leaves it hidden.
    void ForgetDeferredShow(HWND owned);

    // Geometry, in window coordinates.
    QRect ClientRect() const { return m_clientRect; }
    void RecalculateClientRect();
    QPoint ClientOrigin() const { return m_clientRect.topLeft(); }
    // Moves and sizes the window (widget coordinates of its parent); sends
    // WM_SIZE and WM_MOVE when they change.
    void ApplyGeometry(const QRect& geometry);
    void SendSizeMessage();
    // A move the user makes (a caption drag, the window manager's move):
    // WM_MOVING may change the proposed rectangle (top-level window,
    // coordinates of the parent widget), then the window goes there.
    void MoveByUser(const QRect& proposed);

    // Painting.
    QImage& Surface() { return m_surface; }
    void Invalidate(const QRegion& windowRegion, bool erase, bool frame);
    void Validate(const QRegion& windowRegion);
    QRegion PendingRegion() const { return m_invalid; }
    bool HasPendingPaint() const { return !m_invalid.isEmpty() || m_frameDirty; }
    // Runs WM_NCPAINT, WM_ERASEBKGND and WM_PAINT for what is invalid, then
    // asks Qt to compose what they drew, except the part of composing (the
    // region of the paint event that runs the cycle, composed right after).
    void RunPaintCycle(const QRegion& composing = QRegion());
    // The region WM_PAINT is painting (window coordinates), empty otherwise.
    const QRegion& PaintRegion() const { return m_paintRegion; }
    void SurfaceTouched(const QRect& windowRect);
    // DCs handed out by GetDC/GetWindowDC, detached when the window goes.
    void TrackDC(CDC* dc) { m_liveDCs.push_back(dc); }
    void ForgetDC(const CDC* dc);
    void DetachDCs();

    // Layered windows.
    BYTE LayeredAlpha() const { return m_layeredAlpha; }
    // LWA_ALPHA sets the constant alpha; LWA_COLORKEY masks out the key colour.
    void SetLayeredAttributes(COLORREF key, BYTE alpha, DWORD flags);
    // Content set by UpdateLayeredWindow: the source's pixels from sourceOrigin
    // on, kept across repaints.
    void SetLayeredContent(const QImage* source, const QPoint& sourceOrigin, BYTE alpha);

    // Timers.
    void StartTimer(UINT_PTR id, UINT elapseMs);
    bool StopTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const { return m_timers.count(id) != 0; }
    void StopAllTimers();

    // Input records from Qt events (the edit's line edit uses them too).
    static SMouseInput MouseInputFrom(const QMouseEvent& event);
    static SKeyInput KeyInputFrom(const QKeyEvent& event);
    // Tells the router when the program loses the activation; idempotent.
    static void WatchApplicationState();
    // Tells the router the platform's focus left a window, unless it only
    // went to a WS_EX_NOACTIVATE window (which hands the activation back).
    static void ForwardFocusOut(HWND hwnd, const QFocusEvent& event);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    static bool IsNonActivating(const QWidget* topLevel);
    // The WMSZ_* edge a resize from before to after drags.
    static WPARAM SizingEdge(const QRect& before, const QRect& after);
    void OnWindowActivated();
    void ResizeSurface(const QSize& size);
    void ApplyColourKeyMask();
    void ApplyExStyleFlags(DWORD before);
    void HideOwnedWindows();
    void ShowOwnedWindowsAgain();

    HWND m_hwnd;
    std::vector<CWnd*> m_chain;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT m_id = 0;
    std::string m_text;
    HWND m_owner = nullptr;
    const CFont* m_font = nullptr;
    HCURSOR m_cursor = nullptr;
    bool m_wantsDoubleClicks = false;
    SCROLLINFO m_scroll[2];
    bool m_standardScrollBars = false;
    bool m_scrollDisabled[2] = {false, false};
    bool m_created = false;
    bool m_destroying = false;
    bool m_enabled = true;
    WPARAM m_sizeState = SIZE_RESTORED;
    bool m_runsModally = false;
    // Where the layer last put the window: a move event elsewhere is the
    // window manager's.
    QPoint m_placedAt;
    bool m_placing = false;
    // Owned windows hidden with this minimised window, in the order they hid.
    std::vector<HWND> m_hiddenWithOwner;
    std::optional<COLORREF> m_eraseColour;

    BYTE m_layeredAlpha = 255;
    // Content set by UpdateLayeredWindow: painting does not clear it.
    bool m_contentFromLayeredUpdate = false;
    bool m_hasColourKey = false;
    COLORREF m_colourKey = 0;

    QImage m_surface;
    QRect m_clientRect;
    QRegion m_invalid;
    QRegion m_paintRegion;
    bool m_eraseRequested = false;
    bool m_frameDirty = false;
    bool m_inPaintCycle = false;
    // What the DCs drew while the paint cycle ran (window coordinates): it
    // is composed once when the cycle ends, not once per drawing call.
    QRect m_touchedInCycle;
    std::vector<CDC*> m_liveDCs;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};
