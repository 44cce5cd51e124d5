#include "publishing/DigestText.h"

#include <nettle/base64.h>

std::string Base64EncodeDigest(const Sha1Digest& digest)
{
    char text[BASE64_ENCODE_RAW_LENGTH(20) + 1] = {};
    base64_encode_raw(text, digest.size(), digest.data());
    return std::string(text, BASE64_ENCODE_RAW_LENGTH(20));
}
