#include "publishing/UrlText.h"

#include "framework/system/TextCodec.h"

#include <cstdint>

namespace {

const char UTF8_REPLACEMENT[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence that starts text, or 0 when it does not
// start with one.
std::size_t ValidSequenceLength(std::string_view text)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        std::uint8_t second = byte(1);
        if (lead == 0xE0 && second < 0xA0)
            return 0; // overlong
        if (lead == 0xED && second >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        std::uint8_t second = byte(1);
        if (lead == 0xF0 && second < 0x90)
            return 0; // overlong
        if (lead == 0xF4 && second >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

} // namespace

std::string SanitizeUtf8(std::string_view text, bool* hadInvalidBytes)
{
    if (hadInvalidBytes)
        *hadInvalidBytes = false;
    std::string output;
    output.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t length = ValidSequenceLength(text.substr(position));
        if (length > 0) {
            output.append(text.substr(position, length));
            position += length;
            continue;
        }
        if (hadInvalidBytes)
            *hadInvalidBytes = true;
        output.append(UTF8_REPLACEMENT);
        ++position;
        // The continuation bytes of a broken sequence belong to its one
        // replacement character.
        while (position < text.size() && (static_cast<std::uint8_t>(text[position]) & 0xC0) == 0x80)
            ++position;
    }
    return output;
}

namespace {

std::string PercentEncodeUtf8(std::string_view text, bool blankAsPlus)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string utf8 = SanitizeUtf8(text);
    std::string encoded;
    encoded.reserve(utf8.size() * 3);
    for (unsigned char c : utf8) {
        if (IsUnreserved(c)) {
            encoded.push_back(static_cast<char>(c));
        } else if (c == ' ' && blankAsPlus) {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            encoded.push_back(DIGITS[c >> 4]);
            encoded.push_back(DIGITS[c & 0x0F]);
        }
    }
    return encoded;
}

} // namespace

std::string UrlEncodeUtf8(std::string_view text)
{
    return PercentEncodeUtf8(text, true);
}

std::string UrlPercentEncodeUtf8(std::string_view text)
{
    return PercentEncodeUtf8(text, false);
}

std::string AnsiToUtf8(std::string_view bytes)
{
    return CTextCodec::AnsiToUtf8(bytes);
}

std::string Utf8ToAnsi(std::string_view bytes)
{
    return CTextCodec::Utf8ToAnsi(bytes);
}
