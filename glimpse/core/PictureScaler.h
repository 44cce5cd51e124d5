#pragma once

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/ScreenRect.h"

#include <cstdint>
#include <vector>

// Scales an RGB32 picture to another size and writes RGB555 pixels (least
// significant byte first): area averaging along an axis that shrinks,
// bilinear interpolation along one that grows, a plain copy along one that
// keeps its size. It computes any rectangle of the destination on its own,
// and the pixels of a rectangle are exactly those of scaling the whole
// picture, so a caller can scale only what changed. A solid colour stays
// exactly that colour.
class CPictureScaler
{
public:
    // False when a size is not positive.
    bool Configure(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

    int SourceWidth() const { return m_sourceWidth; }
    int SourceHeight() const { return m_sourceHeight; }
    int DestWidth() const { return m_destWidth; }
    int DestHeight() const { return m_destHeight; }

    // Writes the destination rectangle rect (inside the destination, not
    // empty) from source (the configured source size) into output, rows of
    // rect.Width() x 2 bytes without padding. False for a rectangle outside
    // the destination or a picture of another size.
    bool ScaleRect(const Rgb32Image& source, const ScreenRect& rect, std::uint8_t* output);

private:
    // The source pixels and weights that make each destination pixel along
    // one axis. Every destination pixel has the same number of taps (unused
    // ones weigh 0), starting at first[x]; the weights of one pixel add up to
    // 1 << weightBits exactly.
    struct Axis
    {
        int taps = 0;
        std::vector<int> first;
        std::vector<std::uint16_t> weights; // taps a destination pixel

        void Build(int sourceSize, int destSize, int weightBits);
    };

    void ScaleRows(const Rgb32Image& source, int sourceTop, int sourceRows, int left, int width);
    void ScaleColumns(const ScreenRect& rect, int sourceTop, std::uint8_t* output);

    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_destWidth = 0;
    int m_destHeight = 0;
    Axis m_horizontal;
    Axis m_vertical;
    // Source rows scaled horizontally, three 8.8 fixed-point channels a pixel.
    std::vector<std::uint16_t> m_rows;
    // Channel sums of one destination row in the vertical pass.
    std::vector<std::uint32_t> m_accumulator;
};
