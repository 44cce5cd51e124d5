#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 of the bytes of a text (nettle). Used for the saved-login cipher key,
// the password digest the cloud service expects and the machine identity;
// none of them is a security boundary.
Md5Digest Md5Of(std::string_view bytes);

// Lower-case hex text of bytes, two digits a byte.
std::string LowerHexText(const std::uint8_t* bytes, std::size_t count);

template <std::size_t N>
std::string LowerHexText(const std::array<std::uint8_t, N>& bytes)
{
    return LowerHexText(bytes.data(), N);
}
