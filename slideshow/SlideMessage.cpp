#include "slideshow/SlideMessage.h"

#include "framework/system/AsciiText.h"
#include "framework/system/TextCodec.h"

namespace SlideMessage {

namespace {

// The length of the GB18030 character starting at bytes[at], or 0 when it
// runs past the end.
size_t AnsiCharacterLength(const std::string& bytes, size_t at)
{
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x81 || lead == 0xFF)
        return 1;
    if (at + 1 >= bytes.size())
        return 0;
    unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
    size_t length = (second >= 0x30 && second <= 0x39) ? 4 : 2;
    return at + length <= bytes.size() ? length : 0;
}

// The longest prefix of whole characters of at most limit bytes.
std::string WholeCharacters(const std::string& bytes, size_t limit)
{
    size_t end = 0;
    while (end < bytes.size()) {
        size_t length = AnsiCharacterLength(bytes, end);
        if (length == 0 || end + length > limit)
            break;
        end += length;
    }
    return bytes.substr(0, end);
}

} // namespace

std::string ComposeText(char code, const std::vector<std::string>& fields)
{
    std::string text = "&";
    text.push_back(code);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += FIELD_SEPARATOR;
        text += fields[i];
    }
    return std::string(CAsciiText::Trim(text, " "));
}

std::optional<std::string> EncodePayload(const std::string& text)
{
    const std::string_view trimmed = CAsciiText::Trim(text, " ");
    if (trimmed.empty())
        return std::nullopt;
    std::string payload = WholeCharacters(CTextCodec::Utf8ToAnsi(trimmed), MAX_TEXT_BYTES);
    payload.push_back('\0');
    return payload;
}

std::optional<std::string> EncodeWholePayload(const std::string& text)
{
    const std::string_view trimmed = CAsciiText::Trim(text, " ");
    if (trimmed.empty())
        return std::nullopt;
    std::string payload = CTextCodec::Utf8ToAnsi(trimmed);
    payload.push_back('\0');
    return payload;
}

bool HasPresentationEnding(std::string_view path)
{
    for (std::string_view ending : PRESENTATION_ENDINGS) {
        if (path.size() < ending.size())
            continue;
        std::string_view tail = path.substr(path.size() - ending.size());
        bool same = true;
        for (size_t i = 0; i < ending.size() && same; ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == ending[i];
        }
        if (same)
            return true;
    }
    return false;
}

std::string DecodePayload(const std::string& payload)
{
    std::string bytes = payload.substr(0, payload.find('\0'));
    return CTextCodec::AnsiToUtf8(WholeCharacters(bytes, bytes.size()));
}

std::optional<Message> Parse(const std::string& text)
{
    if (text.size() < 2 || text[0] != '&')
        return std::nullopt;
    Message message;
    message.Code = text[1];
    std::string rest = text.substr(2);
    const std::string separator = FIELD_SEPARATOR;
    size_t start = 0;
    while (true) {
        size_t found = rest.find(separator, start);
        message.Fields.push_back(rest.substr(start, found == std::string::npos ? std::string::npos : found - start));
        if (found == std::string::npos)
            break;
        start = found + separator.size();
    }
    return message;
}

} // namespace SlideMessage
