#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/Wnd.h"
#include "lectern/controls/BubbleGeometry.h"

#include <string>

// The bubble a markup control shows under itself while the cursor is over
// it: a top-most tool window drawn from a nine-grid background with a
// pointer piece in its top edge, holding a text or a picture.
//
// The bubble takes no pointer grab and no activation: it is transparent for
// input (WS_EX_TRANSPARENT), so clicks and moves reach the windows underneath
// as they are, and never active (WS_EX_NOACTIVATE). It hides when the cursor
// leaves the hover rectangle (the control extended by one pixel to the right
// and bottom), checked on the owner's mouse-leave and by a short poll while
// shown; after any key or button press; and when the program loses the
// focus (an input observer tells it of these).
class CTitleTip : public CWnd
{
public:
    CTitleTip();
    ~CTitleTip() override;

    virtual BOOL Create(CWnd* owner);
    void SetBackgroundImage(const std::string& path);
    void SetContentImage(const std::string& path);
    void SetText(const std::string& text, int width, int height);
    void SetMargins(int left, int top, int right, int bottom);
    void SetPointer(int x, int y, int width, int height);
    void SetPlacement(int placement) { m_placement = placement; }

    // Shows the bubble for the owner's rectangle (owner client coordinates).
    void Show(const RECT& ownerClientRect);
    void Hide();
    // Hides the bubble when the cursor is outside the hover rectangle.
    void HideIfCursorOutside();

    // The bubble's size for its content: picture + margins, or the text's
    // outline width + L + R + 20 by its line height + T + B + 5; empty when
    // nothing is to be shown (no text and no picture, or both).
    CSize ContentSize() const;
    const CRect& HoverRect() const { return m_hoverRect; }
    const CRect& BubbleRect() const { return m_windowRect; }
    int PointerX() const { return m_pointerX; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT_PTR POLL_TIMER = 1;
    static constexpr UINT POLL_MS = 60;
    // Posted by the input observer, so the bubble hides after the input is delivered.
    static constexpr UINT WM_HIDE_AFTER_INPUT = WM_USER + 1;

    void OnPaint();

    CWnd* m_owner = nullptr;
    CRect m_hoverRect;  // screen coordinates
    CRect m_windowRect; // screen coordinates
    std::string m_text;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_pointerX = 0;
    CRect m_pointerSource; // x, y, width, height as a rectangle
    CSize m_backgroundSize;
    CSize m_bubbleSize;
    int m_placement = 2;
    CImage m_background;
    CImage m_content;
    bool m_contentFailed = false;
    CFont m_font;
};
