#include "publishing/Digest.h"

#include <nettle/md5.h>

Md5Digest Md5Of(std::string_view bytes)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    Md5Digest digest{};
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

std::string LowerHexText(const std::uint8_t* bytes, std::size_t count)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(DIGITS[bytes[i] >> 4]);
        text.push_back(DIGITS[bytes[i] & 0x0F]);
    }
    return text;
}
