#pragma once

#include <string>

class QFont;

// Maps the face names the windows ask for to fonts installed here, so a
// layout never depends on what fontconfig would substitute. Sizes are pixel
// sizes; the logical resolution is fixed at 96 dots per inch.
class CFontMapper
{
public:
    static constexpr int LOGICAL_DPI = 96;

    // The installed family for a requested face; unknown faces pass through.
    static std::string MapFace(const std::string& requestedFace);

    // A pixel-sized font of the mapped family. A height below 0 is a
    // character height, above 0 a cell height; both become the pixel size.
    static QFont MakeFont(const std::string& requestedFace, int heightPx, int weight = 400, bool italic = false);

    // Converts tenths of a point at 96 DPI into pixels (100 -> 13).
    static int PointTenthsToPixels(int pointTenths);
};
