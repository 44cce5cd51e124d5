#pragma once

#include <string>

// The markup texts of the skinned buttons, byte for byte the programs' own.
// The recorder's and the clip editor's buttons draw the same looks and differ
// only in where their pictures lie, so the callers give the picture's source
// (a "file://" address, already escaped for an attribute).
class CButtonMarkup
{
public:
    // The push button: the picture stretched over a width x height button
    // with the caption (plain text) centred over it in the given colour
    // ("#RRGGBB"), face and size.
    static std::string Push(const std::string& pictureSource, int width, int height, const std::string& caption,
                            const std::string& colour, const std::string& fontFace, int fontSize);
    // The markup button: the picture with a bold 16-pixel caption over it,
    // white when enabled, dark grey when not.
    static std::string Captioned(const std::string& pictureSource, int width, int height, bool enabled,
                                 const std::string& caption);
};
