#include "markup/MarkupValues.h"

#include "framework/system/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace markup {

namespace {

constexpr double MAX_STAR_WEIGHT = 1e6;

struct SNamedColour
{
    const char* name;
    unsigned rgb;
};

// The named colours of the markup language (the X11/CSS set as WPF knows it).
constexpr SNamedColour NAMED_COLOURS[] = {
    {"AliceBlue", 0xF0F8FF},
    {"AntiqueWhite", 0xFAEBD7},
    {"Aqua", 0x00FFFF},
    {"Aquamarine", 0x7FFFD4},
    {"Azure", 0xF0FFFF},
    {"Beige", 0xF5F5DC},
    {"Bisque", 0xFFE4C4},
    {"Black", 0x000000},
    {"BlanchedAlmond", 0xFFEBCD},
    {"Blue", 0x0000FF},
    {"BlueViolet", 0x8A2BE2},
    {"Brown", 0xA52A2A},
    {"BurlyWood", 0xDEB887},
    {"CadetBlue", 0x5F9EA0},
    {"Chartreuse", 0x7FFF00},
    {"Chocolate", 0xD2691E},
    {"Coral", 0xFF7F50},
    {"CornflowerBlue", 0x6495ED},
    {"Cornsilk", 0xFFF8DC},
    {"Crimson", 0xDC143C},
    {"Cyan", 0x00FFFF},
    {"DarkBlue", 0x00008B},
    {"DarkCyan", 0x008B8B},
    {"DarkGoldenrod", 0xB8860B},
    {"DarkGray", 0xA9A9A9},
    {"DarkGreen", 0x006400},
    {"DarkKhaki", 0xBDB76B},
    {"DarkMagenta", 0x8B008B},
    {"DarkOliveGreen", 0x556B2F},
    {"DarkOrange", 0xFF8C00},
    {"DarkOrchid", 0x9932CC},
    {"DarkRed", 0x8B0000},
    {"DarkSalmon", 0xE9967A},
    {"DarkSeaGreen", 0x8FBC8F},
    {"DarkSlateBlue", 0x483D8B},
    {"DarkSlateGray", 0x2F4F4F},
    {"DarkTurquoise", 0x00CED1},
    {"DarkViolet", 0x9400D3},
    {"DeepPink", 0xFF1493},
    {"DeepSkyBlue", 0x00BFFF},
    {"DimGray", 0x696969},
    {"DodgerBlue", 0x1E90FF},
    {"Firebrick", 0xB22222},
    {"FloralWhite", 0xFFFAF0},
    {"ForestGreen", 0x228B22},
    {"Fuchsia", 0xFF00FF},
    {"Gainsboro", 0xDCDCDC},
    {"GhostWhite", 0xF8F8FF},
    {"Gold", 0xFFD700},
    {"Goldenrod", 0xDAA520},
    {"Gray", 0x808080},
    {"Green", 0x008000},
    {"GreenYellow", 0xADFF2F},
    {"Honeydew", 0xF0FFF0},
    {"HotPink", 0xFF69B4},
    {"IndianRed", 0xCD5C5C},
    {"Indigo", 0x4B0082},
    {"Ivory", 0xFFFFF0},
    {"Khaki", 0xF0E68C},
    {"Lavender", 0xE6E6FA},
    {"LavenderBlush", 0xFFF0F5},
    {"LawnGreen", 0x7CFC00},
    {"LemonChiffon", 0xFFFACD},
    {"LightBlue", 0xADD8E6},
    {"LightCoral", 0xF08080},
    {"LightCyan", 0xE0FFFF},
    {"LightGoldenrodYellow", 0xFAFAD2},
    {"LightGray", 0xD3D3D3},
    {"LightGreen", 0x90EE90},
    {"LightPink", 0xFFB6C1},
    {"LightSalmon", 0xFFA07A},
    {"LightSeaGreen", 0x20B2AA},
    {"LightSkyBlue", 0x87CEFA},
    {"LightSlateGray", 0x778899},
    {"LightSteelBlue", 0xB0C4DE},
    {"LightYellow", 0xFFFFE0},
    {"Lime", 0x00FF00},
    {"LimeGreen", 0x32CD32},
    {"Linen", 0xFAF0E6},
    {"Magenta", 0xFF00FF},
    {"Maroon", 0x800000},
    {"MediumAquamarine", 0x66CDAA},
    {"MediumBlue", 0x0000CD},
    {"MediumOrchid", 0xBA55D3},
    {"MediumPurple", 0x9370DB},
    {"MediumSeaGreen", 0x3CB371},
    {"MediumSlateBlue", 0x7B68EE},
    {"MediumSpringGreen", 0x00FA9A},
    {"MediumTurquoise", 0x48D1CC},
    {"MediumVioletRed", 0xC71585},
    {"MidnightBlue", 0x191970},
    {"MintCream", 0xF5FFFA},
    {"MistyRose", 0xFFE4E1},
    {"Moccasin", 0xFFE4B5},
    {"NavajoWhite", 0xFFDEAD},
    {"Navy", 0x000080},
    {"OldLace", 0xFDF5E6},
    {"Olive", 0x808000},
    {"OliveDrab", 0x6B8E23},
    {"Orange", 0xFFA500},
    {"OrangeRed", 0xFF4500},
    {"Orchid", 0xDA70D6},
    {"PaleGoldenrod", 0xEEE8AA},
    {"PaleGreen", 0x98FB98},
    {"PaleTurquoise", 0xAFEEEE},
    {"PaleVioletRed", 0xDB7093},
    {"PapayaWhip", 0xFFEFD5},
    {"PeachPuff", 0xFFDAB9},
    {"Peru", 0xCD853F},
    {"Pink", 0xFFC0CB},
    {"Plum", 0xDDA0DD},
    {"PowderBlue", 0xB0E0E6},
    {"Purple", 0x800080},
    {"Red", 0xFF0000},
    {"RosyBrown", 0xBC8F8F},
    {"RoyalBlue", 0x4169E1},
    {"SaddleBrown", 0x8B4513},
    {"Salmon", 0xFA8072},
    {"SandyBrown", 0xF4A460},
    {"SeaGreen", 0x2E8B57},
    {"SeaShell", 0xFFF5EE},
    {"Sienna", 0xA0522D},
    {"Silver", 0xC0C0C0},
    {"SkyBlue", 0x87CEEB},
    {"SlateBlue", 0x6A5ACD},
    {"SlateGray", 0x708090},
    {"Snow", 0xFFFAFA},
    {"SpringGreen", 0x00FF7F},
    {"SteelBlue", 0x4682B4},
    {"Tan", 0xD2B48C},
    {"Teal", 0x008080},
    {"Thistle", 0xD8BFD8},
    {"Tomato", 0xFF6347},
    {"Turquoise", 0x40E0D0},
    {"Violet", 0xEE82EE},
    {"Wheat", 0xF5DEB3},
    {"White", 0xFFFFFF},
    {"WhiteSmoke", 0xF5F5F5},
    {"Yellow", 0xFFFF00},
    {"YellowGreen", 0x9ACD32},
};

std::optional<unsigned> ParseHexDigits(std::string_view digits)
{
    unsigned value = 0;
    for (const char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
}

std::vector<std::string_view> SplitList(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(CAsciiText::Trim(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

std::optional<EAlignment> ParseAlignment(std::string_view text, const char* startName, const char* endName)
{
    const std::string_view value = CAsciiText::Trim(text);
    if (CAsciiText::EqualsNoCase(value, startName)) {
        return EAlignment::Start;
    }
    if (CAsciiText::EqualsNoCase(value, "Center")) {
        return EAlignment::Center;
    }
    if (CAsciiText::EqualsNoCase(value, endName)) {
        return EAlignment::End;
    }
    if (CAsciiText::EqualsNoCase(value, "Stretch")) {
        return EAlignment::Stretch;
    }
    return std::nullopt;
}

// A whole number within +-SIZE_LIMIT. Clamped before the conversion: a
// double beyond the range of the integer types has no integer to become.
int ClampWholeNumber(double value)
{
    return static_cast<int>(std::clamp<double>(value, -SIZE_LIMIT, SIZE_LIMIT));
}

} // namespace

int ClampSize(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, -SIZE_LIMIT, SIZE_LIMIT));
}

int AddSizes(int a, int b)
{
    if (a >= INFINITE_SIZE || b >= INFINITE_SIZE) {
        return INFINITE_SIZE;
    }
    return std::max(0, a + b);
}

int ShrinkSize(int size, int by)
{
    if (size >= INFINITE_SIZE) {
        return INFINITE_SIZE;
    }
    return std::max(0, size - by);
}

SBrush SBrush::Solid(const QColor& colour)
{
    SBrush brush;
    brush.type = EType::Solid;
    brush.colour = colour;
    return brush;
}

std::optional<QColor> ParseColour(std::string_view text)
{
    const std::string_view value = CAsciiText::Trim(text);
    if (!value.empty() && value.front() == '#') {
        const std::optional<unsigned> hex = ParseHexDigits(value.substr(1));
        if (!hex) {
            return std::nullopt;
        }
        const unsigned v = *hex;
        switch (value.size() - 1) {
        case 3:
            return QColor(((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17);
        case 6:
            return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        case 8:
            return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
        default:
            return std::nullopt;
        }
    }
    if (CAsciiText::EqualsNoCase(value, "Transparent")) {
        return QColor(255, 255, 255, 0);
    }
    for (const SNamedColour& named : NAMED_COLOURS) {
        if (CAsciiText::EqualsNoCase(value, named.name)) {
            return QColor((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF);
        }
    }
    return std::nullopt;
}

std::optional<int> ParseInteger(std::string_view text)
{
    const std::optional<double> number = ParseNumber(text);
    if (!number || *number != std::floor(*number)) {
        return std::nullopt;
    }
    return ClampWholeNumber(*number);
}

std::optional<double> ParseNumber(std::string_view text)
{
    std::string_view value = CAsciiText::Trim(text);
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<SThickness> ParseThickness(std::string_view text)
{
    const std::vector<std::string_view> parts = SplitList(text);
    std::vector<int> values;
    for (const std::string_view part : parts) {
        const std::optional<int> v = ParseInteger(part);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    switch (values.size()) {
    case 1:
        return SThickness{values[0], values[0], values[0], values[0]};
    case 2:
        return SThickness{values[0], values[1], values[0], values[1]};
    case 4:
        return SThickness{values[0], values[1], values[2], values[3]};
    default:
        return std::nullopt;
    }
}

std::optional<QPointF> ParsePoint(std::string_view text)
{
    const std::vector<std::string_view> parts = SplitList(text);
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<double> x = ParseNumber(parts[0]);
    const std::optional<double> y = ParseNumber(parts[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return QPointF(*x, *y);
}

std::optional<int> ParseLength(std::string_view text)
{
    if (CAsciiText::EqualsNoCase(CAsciiText::Trim(text), "Auto")) {
        return -1;
    }
    const std::optional<double> number = ParseNumber(text);
    if (!number || *number < 0) {
        return std::nullopt;
    }
    return ClampWholeNumber(std::round(*number));
}

std::optional<STrack> ParseTrack(std::string_view text)
{
    const std::string_view value = CAsciiText::Trim(text);
    if (CAsciiText::EqualsNoCase(value, "Auto")) {
        return STrack{STrack::EUnit::Auto, 0.0};
    }
    if (!value.empty() && value.back() == '*') {
        const std::string_view weight = value.substr(0, value.size() - 1);
        if (CAsciiText::Trim(weight).empty()) {
            return STrack{STrack::EUnit::Star, 1.0};
        }
        const std::optional<double> w = ParseNumber(weight);
        if (!w || *w < 0) {
            return std::nullopt;
        }
        // Capped so that the space times a weight, and the sum of the
        // weights, stay finite when a grid shares its space.
        return STrack{STrack::EUnit::Star, std::min(*w, MAX_STAR_WEIGHT)};
    }
    const std::optional<int> pixels = ParseLength(value);
    if (!pixels || *pixels < 0) {
        return std::nullopt;
    }
    return STrack{STrack::EUnit::Pixel, static_cast<double>(*pixels)};
}

std::optional<EAlignment> ParseHorizontalAlignment(std::string_view text)
{
    return ParseAlignment(text, "Left", "Right");
}

std::optional<EAlignment> ParseVerticalAlignment(std::string_view text)
{
    return ParseAlignment(text, "Top", "Bottom");
}

std::optional<int> ParseFontWeight(std::string_view text)
{
    static constexpr std::pair<const char*, int> WEIGHTS[] = {
        {"Thin", 100},     {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},
        {"Normal", 400},   {"Regular", 400},    {"Medium", 500},     {"DemiBold", 600},
        {"SemiBold", 600}, {"Bold", 700},       {"ExtraBold", 800},  {"UltraBold", 800},
        {"Black", 900},    {"Heavy", 900},      {"ExtraBlack", 950}, {"UltraBlack", 950},
    };
    const std::string_view value = CAsciiText::Trim(text);
    for (const auto& [name, weight] : WEIGHTS) {
        if (CAsciiText::EqualsNoCase(value, name)) {
            return weight;
        }
    }
    const std::optional<int> numeric = ParseInteger(value);
    if (numeric && *numeric >= 1 && *numeric <= 999) {
        return *numeric;
    }
    return std::nullopt;
}

QColor ColourAt(const std::vector<SGradientStop>& sortedStops, double offset)
{
    if (sortedStops.empty()) {
        return QColor(0, 0, 0, 0);
    }
    if (offset <= sortedStops.front().offset) {
        return sortedStops.front().colour;
    }
    for (size_t i = 1; i < sortedStops.size(); ++i) {
        const SGradientStop& a = sortedStops[i - 1];
        const SGradientStop& b = sortedStops[i];
        if (offset <= b.offset) {
            const double span = b.offset - a.offset;
            const double t = span > 0 ? (offset - a.offset) / span : 1.0;
            const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
            return QColor(mix(a.colour.red(), b.colour.red()), mix(a.colour.green(), b.colour.green()),
                          mix(a.colour.blue(), b.colour.blue()), mix(a.colour.alpha(), b.colour.alpha()));
        }
    }
    return sortedStops.back().colour;
}

std::vector<SGradientStop> NormaliseStops(std::vector<SGradientStop> stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const SGradientStop& a, const SGradientStop& b) { return a.offset < b.offset; });
    if (stops.empty()) {
        return stops;
    }
    std::vector<SGradientStop> result;
    result.push_back({0.0, ColourAt(stops, 0.0)});
    for (const SGradientStop& stop : stops) {
        if (stop.offset > 0.0 && stop.offset < 1.0) {
            result.push_back(stop);
        }
    }
    result.push_back({1.0, ColourAt(stops, 1.0)});
    return result;
}

} // namespace markup
