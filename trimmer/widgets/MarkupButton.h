#pragma once

#include "trimmer/widgets/MarkupStatic.h"

#include <string>

namespace trimmer {

// A picture with a bold caption over it, in an enabled look (white caption,
// normal picture) or a disabled one (dark grey caption, disabled picture);
// the base of the play/pause button.
class CMarkupButton : public CMarkupStatic
{
public:
    static constexpr const char* PICTURE_FOLDER = "/images/Trimmer/";

    // Stores the pictures (below images/Trimmer/) and the caption and shows them.
    virtual void SetImagesAndText(const std::string& normal, const std::string& disabled, const std::string& caption);
    // Shows the stored pictures and caption again.
    virtual void Refresh();
    virtual void SetEnabledState(bool enabled);
    bool GetEnabledState() const { return m_enabledLook; }

    // The markup of the current look for a w x h button.
    std::string BuildMarkup(int width, int height) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool m_enabledLook = false;

private:
    std::string m_normalPicture;
    std::string m_disabledPicture;
    std::string m_caption;
};

} // namespace trimmer
