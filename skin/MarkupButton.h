#pragma once

#include "skin/CaptionedButton.h"
#include "skin/MarkupStatic.h"

#include <string>

// The recorder's markup button: the captioned button on the recorder's markup
// static, its pictures in the images folder and its look chosen by the
// static's enabled flag. Its kinds (the title-bar buttons, the close cross,
// the check box) draw their own markup instead.
class CMarkupButton : public TCaptionedButton<CMarkupStatic>
{
protected:
    bool EnabledLook() const override { return m_enabled; }
    void SetEnabledLook(bool enabled) override { m_enabled = enabled; }
    std::string PictureSourceOf(const std::string& picture) const override;
};
