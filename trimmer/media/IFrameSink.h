#pragma once

#include <cstdint>

namespace trimmer {

// Where a player's decoded frames go. OnFrame runs on the player library's
// thread with 32-bit pixels (bytes B, G, R, X), pitch bytes a line; the
// pixels are only valid during the call.
class IFrameSink
{
public:
    virtual ~IFrameSink() = default;
    virtual void OnFrame(const std::uint8_t* pixels, int width, int height, int pitch) = 0;
};

} // namespace trimmer
