#pragma once

#include "framework/gfx/GfxTypes.h"

class CDC;
class CImage;

// Drawing a picture turned about its centre (the recorder's splash turns
// its picture this way every frame).
class CRotatedImage
{
public:
    // Draws the whole image scaled into destination, turned by degrees
    // (clockwise on the screen) about the destination's centre (its integer
    // halves); what the turn moves outside destination is cut off. Blends
    // like CDC::DrawImage; an empty image draws nothing.
    static void Draw(CDC& dc, const CImage& image, const RECT& destination, double degrees);
};
