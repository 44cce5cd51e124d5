#pragma once

#include "media/IScreenThumbnailer.h"

// Reads the primary screen of $DISPLAY from the X server and saves it as the
// 200 x 150 JPEG picture of a presentation entry (stretched, quality 80).
class CX11ScreenThumbnailer final : public IScreenThumbnailer
{
public:
    bool CaptureScreenThumb(const std::string& path) override;
};
