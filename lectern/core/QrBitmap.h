#pragma once

#include <string>

// Draws text as a QR code (8-bit data, error correction H, the smallest
// version that holds it) into an uncompressed 24-bit top-down BMP at path:
// every module 4 x 4 pixels, black or white, no quiet zone. Returns 0 when
// the whole file was written, -1 otherwise (no file is left behind then).
// The pixels of one module's side in the bitmap.
constexpr int QR_PIXELS_PER_MODULE = 4;

int WriteQrBitmap(const std::string& path, const std::string& text);
