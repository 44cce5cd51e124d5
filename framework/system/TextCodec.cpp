#include "framework/system/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

const char* const ANSI_CHARSET = "GB18030";
const char* const UTF8_CHARSET = "UTF-8";
const char* const UTF8_REPLACEMENT = "\xEF\xBF\xBD";

// Owns one iconv conversion descriptor.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~CIconv() { iconv_close(m_cd); }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // Converts input, handing every byte the source charset rejects to
    // onInvalid, which appends its replacement and reports how many input
    // bytes to skip.
    template <typename OnInvalid>
    std::string Convert(std::string_view input, OnInvalid onInvalid)
    {
        std::string output;
        output.reserve(input.size() * 2 + 4);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof(buffer);
            size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ (invalid sequence) or EINVAL (truncated at the end).
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            size_t skip = onInvalid(output, std::string_view(in, inLeft));
            in += skip;
            inLeft -= skip;
        }
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        iconv(m_cd, nullptr, nullptr, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        return output;
    }

private:
    iconv_t m_cd;
};

// How many bytes of a broken UTF-8 sequence at text[0] to replace by one "?":
// the lead byte and the continuation bytes that follow it, up to the length
// the lead byte announces.
size_t BrokenUtf8SequenceLength(std::string_view text)
{
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    size_t length = 1;
    while (length < expected && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

std::string CTextCodec::Utf8ToAnsi(std::string_view utf8)
{
    CIconv converter(ANSI_CHARSET, UTF8_CHARSET);
    return converter.Convert(utf8, [](std::string& output, std::string_view rest) {
        output.push_back('?');
        return BrokenUtf8SequenceLength(rest);
    });
}

bool CTextCodec::IsValidUtf8(std::string_view text)
{
    // GB18030 holds every character, so the conversion stops only at bytes
    // that are no UTF-8.
    bool valid = true;
    CIconv converter(ANSI_CHARSET, UTF8_CHARSET);
    converter.Convert(text, [&valid](std::string&, std::string_view rest) {
        valid = false;
        return rest.size();
    });
    return valid;
}

std::string CTextCodec::AnsiToUtf8(std::string_view ansi, bool* hadInvalidBytes)
{
    if (hadInvalidBytes)
        *hadInvalidBytes = false;
    CIconv converter(UTF8_CHARSET, ANSI_CHARSET);
    return converter.Convert(ansi, [hadInvalidBytes](std::string& output, std::string_view) {
        if (hadInvalidBytes)
            *hadInvalidBytes = true;
        output.append(UTF8_REPLACEMENT);
        return size_t{1};
    });
}

std::string CTextCodec::Utf8ToAnsiLimited(std::string_view utf8, std::size_t maxBytes)
{
    std::string ansi = Utf8ToAnsi(utf8);
    std::size_t end = 0;
    while (end < ansi.size()) {
        const auto lead = static_cast<unsigned char>(ansi[end]);
        std::size_t length = 1;
        if (lead >= 0x80) {
            // A second byte of 0x30-0x39 starts a four-byte sequence.
            const bool fourBytes = end + 1 < ansi.size() && ansi[end + 1] >= '0' && ansi[end + 1] <= '9';
            length = fourBytes ? 4 : 2;
        }
        if (end + length > maxBytes)
            break;
        end += length;
    }
    ansi.resize(std::min(end, ansi.size()));
    return ansi;
}

std::size_t CTextCodec::AnsiByteLength(std::string_view utf8)
{
    return Utf8ToAnsi(utf8).size();
}

std::string CTextCodec::Utf8WithinAnsiBytes(std::string_view utf8, std::size_t maxBytes)
{
    CIconv converter(ANSI_CHARSET, UTF8_CHARSET);
    const auto countInvalid = [](std::string& output, std::string_view rest) {
        output.push_back('?');
        return BrokenUtf8SequenceLength(rest);
    };
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        const std::size_t length = BrokenUtf8SequenceLength(utf8.substr(end));
        const std::size_t bytes = converter.Convert(utf8.substr(end, length), countInvalid).size();
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        end += length;
    }
    return std::string(utf8.substr(0, end));
}

std::string CTextCodec::CharacterToUtf8(char32_t character)
{
    std::string utf8;
    if (character < 0x80) {
        utf8.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        utf8.push_back(static_cast<char>(0xC0 | (character >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character >= 0xD800 && character <= 0xDFFF) {
        utf8.push_back('?');
    } else if (character < 0x10000) {
        utf8.push_back(static_cast<char>(0xE0 | (character >> 12)));
        utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x110000) {
        utf8.push_back(static_cast<char>(0xF0 | (character >> 18)));
        utf8.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        utf8.push_back('?');
    }
    return utf8;
}

std::size_t CTextCodec::Utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Position)
{
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < utf8.size() && units < utf16Position) {
        const std::size_t length = BrokenUtf8SequenceLength(utf8.substr(offset));
        // Four bytes hold a character beyond U+FFFF: a surrogate pair in UTF-16.
        units += length == 4 ? 2 : 1;
        offset += length;
    }
    return offset;
}
