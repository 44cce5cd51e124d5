#pragma once

#include "framework/gfx/Brush.h"
#include "framework/gfx/Font.h"
#include "framework/window/Edit.h"

#include <string>

namespace trimmer {

// The slide list's rename edit: a single-line edit in its own colours and
// font. Enter posts WM_EDIT_COMMIT to the parent and goes no further; losing
// the focus posts WM_EDIT_KILLFOCUS to the parent. Both are posted, so the
// parent acts after the key or focus change that caused them.
class CEditEx : public CEdit
{
public:
    static constexpr UINT WM_EDIT_KILLFOCUS = 0x402;
    static constexpr UINT WM_EDIT_COMMIT = 0x403;

    CEditEx() = default;
    ~CEditEx() override;

    // Makes the font from the members and sets it on the window.
    void ApplyFont();
    void SetColours(COLORREF text, COLORREF background);

    const CBrush* CtlColor(CDC* dc, UINT controlType) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_fontHeight = 150; // tenths of a point
    std::string m_faceName = "宋体";

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_backgroundColour = RGB(255, 255, 255);
    CBrush m_background{RGB(255, 255, 255)};
    CFont m_font;
};

} // namespace trimmer
