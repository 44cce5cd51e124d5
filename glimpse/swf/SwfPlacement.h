#pragma once

#include <cstdint>

class SwfPlaceObject2Tag;
class SwfRemoveObjectTag;

// One placement of a character, kept by the movie so that it can give every
// placement its depth when the file is written. The tags belong to frames.
struct SwfPlacement
{
    SwfPlaceObject2Tag* place = nullptr;
    SwfRemoveObjectTag* remove = nullptr;
    uint16_t depthKey = 1;
};
