#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The slide text of a shown slide: its index, "｜｜" and a title worked out
// from the slide's text. Texts are UTF-8; lengths count UTF-16 code units, as
// the presentation program's own strings do (one unit for a CJK character,
// two for a character outside the basic plane).
//
// The title is the title placeholder's text when it holds more than spaces,
// else the first text box with text: the part before its first CR LF (a box
// whose first line is blank gives way to the next box), cut before the
// earliest of the title delimiters. Where neither gives a title, the slide
// gets "幻灯片第<index>页". The whole slide text is cut to 80 units with " ..."
// after a cut, and every "&" becomes "＆", so that the recorder sees exactly
// one "&" in a message.
class CSlideTitle
{
public:
    static constexpr std::size_t MAX_UNITS = 80;
    static constexpr const char* CUT_MARK = " ...";
    // The title delimiters, in their order, joined by "｜｜".
    static constexpr const char* DELIMITER_TEXT =
        ",｜｜;｜｜!｜｜?｜｜:｜｜.｜｜-｜｜，｜｜。｜｜；｜｜！｜｜？｜｜：｜｜-｜｜—｜｜——";

    // What the slide handler reads from the slide, each read allowed to fail.
    struct Source
    {
        // The title placeholder's text, or nothing when the slide has none
        // or it cannot be read.
        std::function<std::optional<std::string>()> PlaceholderText;
        // The number of shapes (0 when it cannot be read).
        std::function<int()> ShapeCount;
        // The text of shape index (1-based), or nothing when the shape has
        // no text frame, no text, or cannot be read.
        std::function<std::optional<std::string>(int index)> ShapeText;
    };

    // Splits text at "｜｜" (an empty part is kept).
    static std::vector<std::string> SplitAtSeparator(std::string_view text);

    // The slide text of slide index with the given delimiters.
    static std::string SlideText(int index, const Source& source, const std::vector<std::string>& delimiters);

    // The title a text box gives: the part before its first CR LF and before
    // the earliest delimiter, trimmed. Nothing when the part before CR LF is
    // empty (the next box is asked).
    static std::optional<std::string> FromTextBox(std::string_view text, const std::vector<std::string>& delimiters);

    // Cuts a slide text longer than MAX_UNITS to its first MAX_UNITS units
    // (one fewer where a character would be split) and appends CUT_MARK.
    static std::string CutToLimit(const std::string& slideText);

    static std::string Fallback(int index);
    static std::string EscapeAmpersands(std::string_view text);

    // Removes leading and trailing U+0020 only (not tabs, not U+3000).
    static std::string TrimSpaces(std::string_view text);
    static std::size_t Utf16Length(std::string_view utf8);
};
