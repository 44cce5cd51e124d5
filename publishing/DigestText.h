#pragma once

#include <array>
#include <cstdint>
#include <string>

using Sha1Digest = std::array<std::uint8_t, 20>;

// The base64 text (RFC 4648, with padding) of a 20-byte SHA-1 digest: 28
// characters ending in one "=". The cloud service names files and blocks by it.
std::string Base64EncodeDigest(const Sha1Digest& digest);
