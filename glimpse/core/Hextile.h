#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The Hextile encoding of bitmap records (RFC 6143, section 7.7.4) on pixels
// already in a record layout of 1, 2 or 4 bytes per pixel, stored least
// significant byte first. Background and foreground start out unknown in every
// rectangle, in the encoder and in the decoder.

// Subencoding bits of a tile.
constexpr std::uint8_t HEXTILE_RAW = 1;
constexpr std::uint8_t HEXTILE_BACKGROUND_SPECIFIED = 2;
constexpr std::uint8_t HEXTILE_FOREGROUND_SPECIFIED = 4;
constexpr std::uint8_t HEXTILE_ANY_SUBRECTS = 8;
constexpr std::uint8_t HEXTILE_SUBRECTS_COLOURED = 16;

// The most bytes HextileEncode writes for a width x height rectangle: every
// tile may carry its subencoding byte and both colours in front of a
// subrectangle part that never exceeds the tile's raw size.
std::size_t HextileWorstCase(int width, int height, unsigned bytesPerPixel);

// Encodes width x height pixels (rows without gaps) into output. Returns the
// bytes written, 0 when bytesPerPixel is not 1, 2 or 4 or output is too small.
std::size_t HextileEncode(unsigned bytesPerPixel, const std::uint8_t* pixels, int width, int height,
                          std::span<std::uint8_t> output);

// Decodes data into a width x height area whose first row starts at
// destination, rows destinationRowBytes apart. Fails, without reading past
// data, on a truncated or overlong encoding, a subrectangle outside its tile,
// an unknown subencoding bit or a colour used before it was specified. The
// caller guarantees that the destination area exists.
bool HextileDecode(unsigned bytesPerPixel, std::span<const std::uint8_t> data, int width, int height,
                   std::uint8_t* destination, std::size_t destinationRowBytes);
