#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What a unicast UDP viewer sends to the render: exactly 6 bytes, a u16 type
// (little-endian) and 4 zero bytes. The same hello asks a session host for a
// key frame.
constexpr std::size_t VIEWER_DATAGRAM_SIZE = 6;
constexpr std::uint16_t VIEWER_HELLO = 1;
constexpr std::uint16_t VIEWER_GOODBYE = 2;

constexpr std::array<std::uint8_t, VIEWER_DATAGRAM_SIZE> MakeViewerDatagram(std::uint16_t type)
{
    return {static_cast<std::uint8_t>(type & 0xFF), static_cast<std::uint8_t>(type >> 8), 0, 0, 0, 0};
}
