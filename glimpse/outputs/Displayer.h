#pragma once

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/StreamBufferRef.h"
#include "glimpse/outputs/DisplayerWindow.h"
#include "glimpse/outputs/DisplayerWnd.h"
#include "glimpse/outputs/PreviewInput.h"

#include "framework/gfx/GfxTypes.h"
#include "framework/gfx/Image.h"
#include "framework/window/Button.h"
#include "framework/window/ToolTipCtrl.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDC;

// Asks the preview's window to repaint what Receive changed.
constexpr UINT WM_DISPLAYER_REPAINT = WM_USER + 0x314;
// Asks a separate preview window to fit itself to a new frame size.
constexpr UINT WM_DISPLAYER_PLACE = WM_USER + 0x315;

// The preview render (kind 2): it decodes the stream into an RGB32 frame
// store and shows it in a window of the window layer, attached to the
// control (child id 1 covering it) or as the top-level window "预览窗口".
// Until the first frame it shows the waiting picture. With a TCP source
// upstream, the user's mouse and keys in the window go back to the
// capturing machine (CPreviewInput).
//
// Threads: Receive runs on the producing thread and only touches the frame
// store and cursor under their locks; everything it does to the window is
// a posted message. Painting, layout and input run on the GUI thread.
//
// Peer data is bounded: frames above 8192 x 8192 are ignored, cursor
// images above 256 x 256 or of the wrong inflated size are not drawn, the
// cursor cache keeps 64 shapes and the held flag-2 records 64.
class CDisplayer : public CRender, public IDisplayerWindow
{
public:
    static constexpr int WAITING_WIDTH = 1024;
    static constexpr int WAITING_HEIGHT = 768;
    static constexpr int MAX_FRAME_SIDE = 8192;
    static constexpr int MAX_CURSOR_SIDE = 256;
    static constexpr std::size_t MAX_CACHED_CURSORS = 64;
    static constexpr std::size_t MAX_HELD_RECORDS = 64;
    // The two buttons in the window's top left corner.
    static constexpr UINT ID_CHANGE_MODE = 201;   // scale to fit / 1:1
    static constexpr UINT ID_CHANGE_ASPECT = 202; // keep the frame's aspect or not
    static constexpr int BUTTON_SIZE = 16;
    // The buttons' tool tips.
    static constexpr const char* MODE_TIP = "Change Mode";
    static constexpr const char* ASPECT_TIP = "Change Full Screen";
    // Scrolling in 1:1 mode: a line is 2 pixels, a page a quarter of the visible part.
    static constexpr int SCROLL_LINE_PX = 2;

    // The button pictures come from pictureFolder, by default images/Glimpse
    // beside the library that holds this code.
    CDisplayer(bool attached, CWnd* controlWindow, std::string pictureFolder = {});
    ~CDisplayer() override;

    int Init() override;
    int Receive(CStreamBuffer* holder) override;
    void Close() override;
    HWND DisplayerWindow() const override;

    // GUI thread.
    void SetScaleToFit(bool scale);
    void SetKeepAspect(bool keep);
    bool ScalesToFit() const { return m_scaleToFit; }
    bool KeepsAspect() const { return m_keepAspect; }
    CRect ViewRect() const { return m_view; }
    // The part of the frame shown at the view's top left corner (1:1 mode).
    CPoint ScrollPosition() const;
    void Paint(CDC& dc);
    void Layout();
    void Place();
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKey();
    void OnScroll(int bar, int code);
    void OnSizing(WPARAM edge, RECT* rect);
    void OnCommand(UINT id);
    void DrawButton(const DRAWITEMSTRUCT& item);
    // The window's input (its buttons' included), for the buttons' tool tips.
    void RelayToolTip(const MSG& msg) { m_toolTip.RelayEvent(msg); }
    const CToolTipCtrl& ToolTip() const { return m_toolTip; }
    CWnd* Window() { return m_window.get(); }

    // Any thread, for diagnostics and tests.
    CSize FrameSize() const;
    std::size_t CachedCursorCount() const;
    std::uint64_t RefusedRecords() const;

private:
    struct SCursorIcon
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bgra; // premultiplied B, G, R, A rows
    };

    bool CreateWindowFor();
    bool CreateButtons();
    // Shows the bars a 1:1 view smaller than the frame needs, hides them otherwise.
    void UpdateScrollBars(const CSize& frame);
    void SetScrollBar(int bar, int range, int page);
    const CImage& ButtonPicture(UINT id) const;
    void ResizeFrame(int width, int height);
    void DecodeBitmap(std::span<const std::uint8_t> record);
    void UpdateCursor(std::span<const std::uint8_t> record);
    void HoldRecord(CStreamBuffer* holder);
    void PostToWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendToSource(const std::vector<std::uint8_t>& message);
    SPreviewView PreviewView() const;
    void PaintCursor(CDC& dc, const CRect& view, int frameWidth, int frameHeight);

    const bool m_attached;
    CWnd* const m_controlWindow;
    std::unique_ptr<CDisplayerWnd> m_window;
    std::atomic<HWND> m_hwnd{nullptr};
    bool m_scaleToFit = true;
    bool m_keepAspect = true;
    CRect m_view;
    bool m_inLayout = false;
    CButton m_modeButton;
    CButton m_aspectButton;
    CToolTipCtrl m_toolTip;
    // Pictures 2 (scaling to fit), 3 (1:1), 4 (not keeping the aspect), 5 (keeping it).
    CImage m_pictures[4];
    const std::string m_pictureFolder;

    CFrameCodec m_codec; // the producing thread's
    mutable std::mutex m_frameLock;
    std::vector<std::uint32_t> m_frame; // 0xFFRRGGBB rows
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_waiting = true;

    mutable std::mutex m_cursorLock;
    std::map<std::uint32_t, SCursorIcon> m_cursors;
    std::deque<std::uint32_t> m_cursorOrder; // oldest first
    bool m_cursorShown = false;
    std::uint32_t m_cursorId = 0;
    int m_cursorX = 0;
    int m_cursorY = 0;

    std::mutex m_heldLock;
    std::deque<CStreamBufferRef> m_held; // flag-2 records

    std::atomic<std::uint64_t> m_refused{0};
};
