#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/WindowTypes.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class QTimer;

// The one bridge between Qt and the window layer: a QWidget per window that
// owns the window's state (handle, styles, id, text, client rectangle, the
// retained ARGB surface, the pending invalid region, timers) and turns the
// QEvents it receives into messages. No handler above the layer sees a
// QEvent.
class CWindowWidget : public QWidget
{
public:
    // Registers the new window in the handle table.
    CWindowWidget(DWORD style, DWORD exStyle, UINT id, QWidget* parentWidget, Qt::WindowFlags flags);
    ~CWindowWidget() override;

    HWND Handle() const { return m_hwnd; }

    // The procedure chain: [0] is the object that created the window, the
    // last one is the object on top (the one messages reach first).
    std::vector<CWnd*> m_chain;
    CWnd* Top() const { return m_chain.empty() ? nullptr : m_chain.back(); }

    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT m_id = 0;
    std::string m_text;
    std::string m_className;
    HWND m_owner = nullptr;
    const CFont* m_font = nullptr;
    HCURSOR m_classCursor = nullptr;
    HCURSOR m_currentCursor = nullptr;
    bool m_wantsDoubleClicks = false;
    SCROLLINFO m_vScroll;
    bool m_destroying = false;
    bool m_enabled = true;
    BYTE m_layeredAlpha = 255;
    // Content set by UpdateLayeredWindow: painting does not clear it.
    bool m_contentFromLayeredUpdate = false;
    bool m_hasColourKey = false;
    COLORREF m_colourKey = 0;
    WPARAM m_sizeState = SIZE_RESTORED;

    // Geometry, in window coordinates.
    QRect ClientRect() const { return m_clientRect; }
    void RecalculateClientRect();
    QPoint ClientOrigin() const { return m_clientRect.topLeft(); }

    // Painting.
    QImage& Surface() { return m_surface; }
    void Invalidate(const QRegion& windowRegion, bool erase, bool frame);
    void Validate(const QRegion& windowRegion);
    QRegion PendingRegion() const { return m_invalid; }
    bool HasPendingPaint() const { return !m_invalid.isEmpty() || m_frameDirty; }
    // Runs WM_NCPAINT, WM_ERASEBKGND and WM_PAINT for what is invalid.
    void RunPaintCycle();
    // The region WM_PAINT is painting (window coordinates), empty otherwise.
    QRegion m_paintRegion;
    void SurfaceTouched(const QRect& windowRect);

    // Timers.
    void StartTimer(UINT_PTR id, UINT elapseMs);
    bool StopTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const { return m_timers.count(id) != 0; }
    void StopAllTimers();

    void ApplyColourKeyMask();
    // Moves and sizes the window (widget coordinates of its parent); sends
    // WM_SIZE and WM_MOVE when they change.
    void ApplyGeometry(const QRect& geometry);
    void SendSizeMessage();
    // The colour WM_ERASEBKGND fills with by default, when it has one.
    bool m_hasBackground = false;
    COLORREF m_background = 0;
    bool m_created = false;
    // DCs handed out by GetDC/GetWindowDC, detached when the window goes.
    std::vector<class CDC*> m_liveDCs;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ResizeSurface(const QSize& size);

    HWND m_hwnd;
    QImage m_surface;
    QRect m_clientRect;
    QRegion m_invalid;
    bool m_eraseRequested = false;
    bool m_frameDirty = false;
    bool m_inPaintCycle = false;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};
