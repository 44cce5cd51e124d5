#pragma once

#include <string>

// Takes the small picture of the screen that a presentation entry shows: the
// whole primary screen stretched to 200 x 150 pixels, saved as a JPEG of
// quality 80. Failures are silent for the caller; the result only tells
// tests and logs whether a file was written.
class IScreenThumbnailer
{
public:
    static constexpr int THUMB_WIDTH = 200;
    static constexpr int THUMB_HEIGHT = 150;
    static constexpr int JPEG_QUALITY = 80;

    virtual ~IScreenThumbnailer() = default;
    virtual bool CaptureScreenThumb(const std::string& path) = 0;
};
