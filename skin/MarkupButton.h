#pragma once

#include "skin/MarkupStatic.h"

#include <string>

// A button drawn from markup: a picture stretched over the whole button with
// a bold caption over it, in its enabled or disabled look (the markup
// static's enabled flag). Its kinds (the title-bar buttons, the close cross,
// the check box) draw their own markup instead.
class CMarkupButton : public CMarkupStatic
{
public:
    // Stores the two picture names (files in the images folder) and the
    // caption (plain text), then shows the look of the enabled flag.
    virtual void SetImagesAndText(const std::string& enabledImage, const std::string& disabledImage,
                                  const std::string& caption);
    // Shows the stored pictures and caption again.
    virtual void Refresh();
    virtual void SetEnabledState(bool enabled);

protected:
    // A move sets the hand cursor (for that move), then the markup static
    // handles it (bubble, tracking of leave and hover).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_enabledImage;
    std::string m_disabledImage;
    std::string m_caption;
};
