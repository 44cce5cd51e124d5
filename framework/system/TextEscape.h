#pragma once

#include <string>
#include <string_view>

// Escaping of outside text for the places it goes, in one place.
class CTextEscape
{
public:
    enum class EQuotes
    {
        DoubleOnly,
        DoubleAndSingle
    };
    enum class EControls
    {
        Keep,
        Drop
    };

    // Text for HTML or XML content and attribute values: &, <, >, " (and ')
    // become character references. With EControls::Drop the control
    // characters XML 1.0 cannot hold (all below U+0020 but tab, LF and CR)
    // are left out. Text without these characters comes back unchanged.
    static std::string Markup(std::string_view text, EQuotes quotes = EQuotes::DoubleAndSingle,
                              EControls controls = EControls::Keep);

    // The value of a hexadecimal digit, or -1.
    static int HexDigitValue(char c);
};
