#pragma once

#include "lectern/app/DockButton.h"
#include "skin/ImageEx.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// The floating recording bar: a small always-on-top layered window at the
// top right of the screen with the pause/resume and stop buttons and the
// recording clock. It forwards its buttons to the main dialog while a
// recording runs or is paused. It can be dragged (held inside the screen);
// dragged against the left or right edge, it slides out of sight once the
// mouse leaves it, keeping a 5-pixel strip, and slides back when the mouse
// rests on that strip. Enter and Esc do nothing.
class CDockDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 133;
    static constexpr int WIDTH = 170;
    static constexpr int HEIGHT = 40;
    static constexpr int STRIP = 5;
    static constexpr int SLIDE_STEP = 20;
    static constexpr UINT SLIDE_MS = 20;
    static constexpr DWORD HOVER_MS = 8;
    static constexpr BYTE NORMAL_ALPHA = 200;
    static constexpr BYTE HOVER_ALPHA = 255;
    // The slide timers.
    static constexpr UINT TIMER_SLIDE_IN_LEFT = 0;
    static constexpr UINT TIMER_SLIDE_IN_RIGHT = 1;
    static constexpr UINT TIMER_SLIDE_OUT_LEFT = 2;
    static constexpr UINT TIMER_SLIDE_OUT_RIGHT = 3;
    // The screen edge the bar was last dragged against.
    static constexpr int EDGE_NONE = 0;
    static constexpr int EDGE_LEFT = 1;
    static constexpr int EDGE_RIGHT = 2;

    explicit CDockDlg(CWnd* notifyWnd);
    ~CDockDlg() override;

    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // "%02d:%02d:%02d" of hours, minutes and seconds; the bar repaints.
    void SetElapsedSeconds(int seconds);
    static std::string TimeText(int seconds);

    // A dragged bar's proposed rectangle held inside a screen of the given
    // size; returns the edge it touches on the left or right (EDGE_NONE when
    // neither).
    static int ClampToScreen(RECT& rect, int screenWidth, int screenHeight);
    // One tick of a slide timer: the rectangle after it; true when the slide
    // has reached its end.
    static bool SlideStep(UINT timer, RECT& rect, int screenWidth);

    const std::string& GetTimeText() const { return m_strTime; }
    int GetDockEdge() const { return m_nDockEdge; }
    bool IsDocked() const { return m_bDocked; }
    bool IsSliding() const { return m_bSliding; }
    bool IsHovered() const { return m_bHover; }
    CDockButton* GetPauseButton() const { return m_pPauseButton.get(); }
    CDockButton* GetStopButton() const { return m_pStopButton.get(); }
    // The bar as the screen shows it (the layered bitmap).
    const CDC& GetMemoryDC() const { return m_memDC; }

    // The click message; set by the creator to WM_DOCK_DLG_BTN_CLICK.
    UINT m_nNotifyMsg = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnTimer(UINT id);
    void OnMouseMove();
    void OnMouseHover();
    void OnMouseLeave();
    void OnLButtonDown(LPARAM lParam);
    void OnMoving(RECT* rect);
    LRESULT OnDockButtonClick(WPARAM code);
    void StartSlide(UINT timer);
    void UpdateLayer();

    CWnd* m_pNotifyWnd;
    std::string m_strTime = "00:00:00";
    bool m_bTracking = false;
    bool m_bHover = false;
    bool m_bDragging = false;
    bool m_bDocked = false;
    bool m_bSliding = false;
    int m_nDockEdge = EDGE_NONE;
    CDC m_memDC;
    CBitmap m_bitmap;
    CImageEx m_background;
    int m_nBgWidth = WIDTH;
    int m_nBgHeight = HEIGHT;
    CFont m_font;
    BYTE m_alpha = NORMAL_ALPHA;
    std::unique_ptr<CDockButton> m_pPauseButton;
    std::unique_ptr<CDockButton> m_pStopButton;
};
