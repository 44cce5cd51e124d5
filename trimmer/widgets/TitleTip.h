#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/Wnd.h"
#include "trimmer/widgets/TitleTipGeometry.h"

#include <string>

namespace trimmer {

// The hint bubble of the editor's markup statics and buttons (window class
// "ZTitleTip"): shown below its control when the hint text is wider than the
// control, word-wrapped on images/Trimmer/bubble_bg.png.
//
// The tip takes no input and no pointer grab: it is a top-most tool window
// that is transparent for the mouse and never activated, so moves and clicks
// reach the windows underneath and keys stay with the window that has the
// focus. It hides when the cursor leaves the hover rectangle (the control
// grown by one pixel at the right and bottom; checked on the owner's leave
// notification and by a short poll while shown), on any key or button press,
// and when the program loses the focus.
class CTitleTip : public CWnd
{
public:
    static constexpr const char* CLASS_NAME = "ZTitleTip";
    static constexpr const char* PICTURE = "/images/Trimmer/bubble_bg.png";

    explicit CTitleTip(const std::string& exeFolder);
    ~CTitleTip() override;

    BOOL Create(CWnd* parent);

    // Shows the tip for a rectangle of the parent's client area with the
    // given text, in the given font (or the parent's).
    void Show(const RECT& parentClientRect, const std::string& text, const LOGFONT* font = nullptr);
    void Hide();
    void HideIfCursorOutside();

    const CRect& HoverRect() const { return m_hoverRect; } // screen coordinates
    const CRect& DisplayRect() const { return m_displayRect; }
    const std::string& Text() const { return m_text; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT_PTR POLL_TIMER = 1;
    static constexpr UINT POLL_MS = 60;
    static constexpr UINT WM_HIDE_AFTER_INPUT = WM_USER + 1;

    void OnPaint();

    CWnd* m_parent = nullptr;
    CRect m_hoverRect;
    CRect m_displayRect; // screen coordinates
    CRect m_windowRect;  // screen coordinates
    std::string m_text;
    CFont m_font;
    CFont m_textFont;
    CImage m_bubble;
};

} // namespace trimmer
