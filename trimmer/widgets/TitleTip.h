#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/HoverTip.h"
#include "trimmer/widgets/TitleTipGeometry.h"

#include <string>

namespace trimmer {

// The hint bubble of the editor's markup statics and buttons (window class
// "ZTitleTip"): shown just below its control when the hint text is wider
// than the control, as large as the word-wrapped text and its margins, on
// images/Trimmer/bubble_bg.png fitted to that size (ComputeTitleTipPlacement).
// Its hover rectangle is the control grown by one pixel at the right and
// bottom.
class CTitleTip : public CHoverTip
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

    const CRect& DisplayRect() const { return m_displayRect; }
    const std::string& Text() const { return m_text; }

protected:
    void OnPaint() override;

private:
    CWnd* m_parent = nullptr;
    CRect m_displayRect; // screen coordinates
    CRect m_windowRect;  // screen coordinates
    std::string m_text;
    CFont m_font;
    CFont m_textFont;
    CImage m_bubble;
};

} // namespace trimmer
