#pragma once

// What the tests of the cloud client and the upload task share: the account
// details cloudstub is given, and content and digests worked out here,
// independently of the code under test.

#include "publishing/BlockRecord.h"

#include <nettle/sha1.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace cloudtest {

inline constexpr char SITE_CODE[] = "gyhtjdanrk";
inline constexpr char SECRET_DIGEST[] = "5ebe2294ecd0e0f08eab7690d2a6ee69"; // HashHex("secret")

inline Sha1Digest Sha1Of(std::string_view bytes)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    Sha1Digest digest{};
    sha1_digest(&context, digest.size(), digest.data());
    return digest;
}

// The same bytes for the same seed on every run.
inline std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace cloudtest
