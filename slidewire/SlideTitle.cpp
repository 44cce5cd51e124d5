#include "slidewire/SlideTitle.h"

#include "slideshow/SlideMessage.h"

namespace {

// The length of the UTF-8 sequence that starts with lead; a stray byte
// counts as one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

std::vector<std::string> CSlideTitle::SplitAtSeparator(std::string_view text)
{
    const std::string_view separator = SlideMessage::FIELD_SEPARATOR;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start));
        if (found == std::string_view::npos)
            return parts;
        start = found + separator.size();
    }
}

std::string CSlideTitle::TrimSpaces(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return std::string();
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

std::size_t CSlideTitle::Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[at]));
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

std::string CSlideTitle::CutToLimit(const std::string& slideText)
{
    if (Utf16Length(slideText) <= MAX_UNITS)
        return slideText;
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < slideText.size()) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(slideText[at]));
        std::size_t width = length == 4 ? 2 : 1;
        if (units + width > MAX_UNITS || at + length > slideText.size())
            break;
        units += width;
        at += length;
    }
    return slideText.substr(0, at) + CUT_MARK;
}

std::string CSlideTitle::Fallback(int index)
{
    return "幻灯片第" + std::to_string(index) + "页";
}

std::string CSlideTitle::EscapeAmpersands(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            escaped += "＆";
        else
            escaped.push_back(c);
    }
    return escaped;
}

std::optional<std::string> CSlideTitle::FromTextBox(std::string_view text, const std::vector<std::string>& delimiters)
{
    std::string part = TrimSpaces(text);
    std::size_t lineEnd = part.find("\r\n");
    if (lineEnd != std::string::npos) {
        part = TrimSpaces(std::string_view(part).substr(0, lineEnd));
        if (part.empty())
            return std::nullopt;
    }
    std::size_t earliest = std::string::npos;
    for (const std::string& delimiter : delimiters) {
        if (delimiter.empty())
            continue;
        std::size_t found = part.find(delimiter);
        if (found < earliest)
            earliest = found;
    }
    if (earliest != std::string::npos)
        part = TrimSpaces(std::string_view(part).substr(0, earliest));
    return part;
}

std::string CSlideTitle::SlideText(int index, const Source& source, const std::vector<std::string>& delimiters)
{
    const std::string_view separator = SlideMessage::FIELD_SEPARATOR;
    std::string text = std::to_string(index) + std::string(separator);

    if (std::optional<std::string> title = source.PlaceholderText ? source.PlaceholderText() : std::nullopt) {
        if (!TrimSpaces(*title).empty()) {
            text += *title;
            text = CutToLimit(text);
        }
    }

    if (EndsWith(text, separator)) {
        const int count = source.ShapeCount ? source.ShapeCount() : 0;
        for (int shape = 1; shape <= count; ++shape) {
            std::optional<std::string> boxText = source.ShapeText ? source.ShapeText(shape) : std::nullopt;
            if (!boxText || TrimSpaces(*boxText).empty())
                continue;
            std::optional<std::string> part = FromTextBox(*boxText, delimiters);
            if (!part)
                continue;
            text = CutToLimit(text + *part);
            break;
        }
    }

    if (EndsWith(text, separator))
        text += Fallback(index);
    return EscapeAmpersands(text);
}
