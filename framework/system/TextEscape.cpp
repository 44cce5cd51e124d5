#include "framework/system/TextEscape.h"

std::string CTextEscape::Markup(std::string_view text, EQuotes quotes, EControls controls)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += quotes == EQuotes::DoubleAndSingle ? "&#39;" : "'";
            break;
        default:
            if (controls == EControls::Drop && static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' &&
                c != '\r')
                break;
            escaped += c;
            break;
        }
    }
    return escaped;
}

int CTextEscape::HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
