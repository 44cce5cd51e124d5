#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/Button.h"

#include <string>

// A button drawn from three pictures (normal, hover, pressed), stretched to
// its size, with an optional centred caption. It reports a click to its
// parent as BN_CLICKED, as any button does.
class CPictureButton : public CButton
{
public:
    enum class ELook
    {
        Normal,
        Hover,
        Pressed,
    };

    void SetPictures(const std::string& normal, const std::string& hover, const std::string& pressed);
    void SetCaption(const std::string& caption, COLORREF colour, int fontPx);
    ELook Look() const;

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CImage m_normal;
    CImage m_hover;
    CImage m_pressed;
    std::string m_caption;
    COLORREF m_captionColour = RGB(255, 255, 255);
    CFont m_font;
    bool m_hovering = false;
};
