#pragma once

#include "skin/MarkupStatic.h"

#include "framework/gfx/GfxTypes.h"

#include <string>

// The push button of every window of the recorder: a picture (normal,
// hovered or disabled) stretched over the button with a caption centred over
// it. A click posts the owner's message to the parent.
//
// Owners call SetImages, SetText and, where the look differs from the
// defaults, SetTextStyle, then UpdateMarkup once, then show the button. They
// set the notify message and its parameters directly (values from WM_USER + 1
// on) and leave the enabled flag (the markup static's) set.
class CCommonButton : public CMarkupStatic
{
public:
    CCommonButton();
    ~CCommonButton() override;

    // Picture file names in the images folder; an empty hover or disabled
    // picture is the normal one. Nothing is redrawn.
    void SetImages(const std::string& normal, const std::string& hover, const std::string& disabled);
    // The caption, plain text. Nothing is redrawn.
    void SetText(const std::string& caption);
    const std::string& GetText() const { return m_caption; }
    // The caption's colour (kept as "#RRGGBB"), size and face. Nothing is redrawn.
    void SetTextStyle(COLORREF colour, int fontSize, const std::string& fontFace);
    const std::string& GetTextColour() const { return m_textColour; }

    // Shows the picture of the current state with the caption over it, and
    // has the parent repaint behind the button.
    void UpdateMarkup();
    bool IsHovered() const { return m_hovered; }

    UINT m_notifyMessage = 0;
    WPARAM m_notifyWParam = 0;
    LPARAM m_notifyLParam = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    const std::string& CurrentImage() const;

    std::string m_normalImage;
    std::string m_hoverImage;
    std::string m_disabledImage;
    std::string m_caption;
    std::string m_fontFace = "Microsoft YaHei";
    std::string m_textColour = "#FFFFFF";
    int m_fontSize = 12;
    bool m_hovered = false;
};
