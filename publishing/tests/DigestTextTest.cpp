#include "publishing/DigestText.h"

#include <gtest/gtest.h>
#include <nettle/sha1.h>

namespace {

Sha1Digest Sha1Of(const std::string& text)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    Sha1Digest digest{};
    sha1_digest(&context, digest.size(), digest.data());
    return digest;
}

TEST(DigestTextTest, EncodesSha1DigestsAsTheServiceExpects)
{
    EXPECT_EQ(Base64EncodeDigest(Sha1Of("abc")), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(Base64EncodeDigest(Sha1Of("")), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");

    Sha1Digest allOnes;
    allOnes.fill(0xFF);
    EXPECT_EQ(Base64EncodeDigest(allOnes), "//////////////////////////8=");
}

} // namespace
