#pragma once

#include "trimmer/widgets/MarkupStatic.h"

#include "framework/gfx/GfxTypes.h"

#include <string>

namespace trimmer {

// The editor's push button: a picture from images/Trimmer/ (normal, hovered
// or disabled) stretched over the button with the caption centred on it. A
// press of the left button sends the owner's message to the parent at once,
// before the button's own handling goes on; the release does nothing. The
// hover look follows the hover (1 ms) and leave notifications.
//
// Owners call SetImages, SetText and SetTextStyle, set the message, then
// UpdateMarkup; Enable switches the window and the picture together.
class CCommonButton : public CMarkupStatic
{
public:
    static constexpr UINT HOVER_MS = 1;
    static constexpr const char* PICTURE_FOLDER = "/images/Trimmer/";

    CCommonButton();
    ~CCommonButton() override;

    // File names below images/Trimmer/; an empty hover or disabled name is the normal one.
    void SetImages(const std::string& normal, const std::string& hover, const std::string& disabled);
    void SetText(const std::string& caption) { m_caption = caption; }
    const std::string& GetText() const { return m_caption; }
    // Colour as "#RRGGBB", size and face of the caption.
    void SetTextStyle(COLORREF colour, int fontSize, const std::string& fontFamily);
    const std::string& GetForeground() const { return m_foreground; }

    // The markup of the current look for a w x h button.
    std::string BuildMarkup(int width, int height) const;
    // Shows the current look (hidden and shown again so that it repaints).
    void UpdateMarkup();

    // Enables or disables the window and shows the matching picture.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsHovered() const { return m_hover != 0; }
    const std::string& CurrentPicture() const;

    UINT m_message = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_normalPicture;
    std::string m_hoverPicture;
    std::string m_disabledPicture;
    std::string m_caption;
    std::string m_fontFamily = "Microsoft YaHei";
    std::string m_foreground = "#FFFFFF";
    int m_fontSize = 16;
    int m_hover = 0;
    int m_enabled = 1;
};

// "#%02X%02X%02X" of a colour.
std::string ColourText(COLORREF colour);

} // namespace trimmer
