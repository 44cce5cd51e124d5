#pragma once

#include "trimmer/widgets/MarkupStatic.h"

#include "skin/CaptionedButton.h"

#include <string>

namespace trimmer {

// The clip editor's markup button: the captioned button on the editor's
// markup static, its pictures below images/Trimmer/; the base of the
// play/pause button.
class CMarkupButton : public TCaptionedButton<CMarkupStatic>
{
public:
    static constexpr const char* PICTURE_FOLDER = "/images/Trimmer/";

    bool GetEnabledState() const { return m_enabledLook; }

    // The markup of the current look for a w x h button.
    std::string BuildMarkup(int width, int height) const { return FaceMarkup(width, height); }

protected:
    bool EnabledLook() const override { return m_enabledLook; }
    void SetEnabledLook(bool enabled) override { m_enabledLook = enabled; }
    std::string PictureSourceOf(const std::string& picture) const override;
    // The face is drawn for the window's size.
    CSize FaceSize() const override;

    bool m_enabledLook = false;
};

} // namespace trimmer
