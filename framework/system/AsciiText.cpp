#include "framework/system/AsciiText.h"

#include <algorithm>

namespace {

unsigned char FoldCase(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool CAsciiText::IsSpace(char c)
{
    // Compared directly: parsers call this for every character they skip.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view CAsciiText::Trim(std::string_view text, std::string_view blanks)
{
    // The default set is checked without a search of the set per character.
    const bool whiteSpace = blanks == WHITE_SPACE;
    const auto isBlank = [&](char c) { return whiteSpace ? IsSpace(c) : blanks.find(c) != std::string_view::npos; };
    size_t first = 0;
    size_t end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

std::string CAsciiText::ToLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(FoldCase(c));
    return lower;
}

std::string CAsciiText::ToUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

int CAsciiText::CompareNoCase(std::string_view left, std::string_view right)
{
    const size_t count = std::min(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        const unsigned char l = FoldCase(left[i]);
        const unsigned char r = FoldCase(right[i]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

bool CAsciiText::EqualsNoCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && CompareNoCase(left, right) == 0;
}

bool CAsciiText::StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
