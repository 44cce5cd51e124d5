#pragma once

#include <string>
#include <string_view>

// The small text rules of files, protocols and markup, in one place: white
// space trimmed, letters compared and converted without regard to case. Only
// ASCII counts: bytes of 0x80 and above (the parts of UTF-8 characters) are
// never changed or matched loosely, and the user's locale plays no part.
class CAsciiText
{
public:
    // Space, tab, line feed, vertical tab, form feed and carriage return, the
    // characters isspace accepts in the "C" locale.
    static constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

    static bool IsSpace(char c);

    // text without the leading and trailing characters that stand in blanks.
    // NOTE: the result points into text, which must outlive it.
    static std::string_view Trim(std::string_view text, std::string_view blanks = WHITE_SPACE);

    // A-Z become a-z (ToLower) or a-z become A-Z (ToUpper); every other byte
    // stays.
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);

    // Negative, zero or positive as left sorts before, with or after right
    // when A-Z count as a-z; other bytes compare by their unsigned value, and
    // a text sorts after its own prefixes.
    static int CompareNoCase(std::string_view left, std::string_view right);
    static bool EqualsNoCase(std::string_view left, std::string_view right);
    static bool StartsWithNoCase(std::string_view text, std::string_view prefix);
};
