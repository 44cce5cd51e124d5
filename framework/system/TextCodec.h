#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one place where text changes encoding. Strings are UTF-8 in memory;
// files and messages that hold "ANSI" text carry GB18030 bytes, which equal
// GBK for every GBK character and can also hold every other character, so a
// name typed in any script survives a save and a load.
class CTextCodec
{
public:
    // UTF-8 to GB18030. Bytes that are not valid UTF-8 become "?".
    static std::string Utf8ToAnsi(std::string_view utf8);

    // Whether the bytes are valid UTF-8 (no broken sequence, overlong form,
    // surrogate or value beyond U+10FFFF): file names read from the disk may
    // not be, and such a name does not survive a UTF-8 or GB18030 text file.
    static bool IsValidUtf8(std::string_view text);

    // UTF-8 to GB18030, cut to at most maxBytes bytes without splitting a
    // character (GB18030 characters take 1, 2 or 4 bytes).
    static std::string Utf8ToAnsiLimited(std::string_view utf8, std::size_t maxBytes);

    // GB18030 to UTF-8. Bytes that are not valid GB18030 become U+FFFD;
    // hadInvalidBytes (when given) tells whether that happened.
    static std::string AnsiToUtf8(std::string_view ansi, bool* hadInvalidBytes = nullptr);

    // The length of a UTF-8 text in GB18030 bytes: what the program's length
    // limits count ("a Chinese character counts 2").
    static std::size_t AnsiByteLength(std::string_view utf8);

    // The longest start of a UTF-8 text, in whole characters, whose GB18030
    // form takes at most maxBytes bytes: a text cut to a byte limit and kept
    // in UTF-8.
    static std::string Utf8WithinAnsiBytes(std::string_view utf8, std::size_t maxBytes);

    // One character in UTF-8; "?" for a value that is no character (a
    // surrogate or beyond U+10FFFF).
    static std::string CharacterToUtf8(char32_t character);

    // The byte offset in a UTF-8 text of a position counted in UTF-16 units,
    // as edits count their caret and selection (a character beyond U+FFFF
    // takes two). A position past the end gives the text's size; one inside a
    // character gives the end of that character.
    static std::size_t Utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Position);
};
