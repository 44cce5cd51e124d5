#pragma once

#include <QColor>
#include <QPointF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

// Sizes are integer pixels; an unbounded available size is INFINITE_SIZE and
// every size and position the engine computes stays within +-SIZE_LIMIT.
constexpr int INFINITE_SIZE = 1 << 29;
constexpr int SIZE_LIMIT = 32767;

int ClampSize(long long value);
int AddSizes(int a, int b);       // INFINITE_SIZE stays infinite
int ShrinkSize(int size, int by); // INFINITE_SIZE stays infinite; never below 0

struct SThickness
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

struct SGradientStop
{
    double offset = 0.0;
    QColor colour;
};

struct SBrush
{
    enum class EType
    {
        None,
        Solid,
        Linear
    };
    EType type = EType::None;
    QColor colour;
    QPointF start{0.0, 0.0};
    QPointF end{1.0, 1.0};
    std::vector<SGradientStop> stops;
    bool IsSet() const { return type != EType::None; }
    static SBrush Solid(const QColor& colour);
};

struct STrack
{
    enum class EUnit
    {
        Pixel,
        Auto,
        Star
    };
    EUnit unit = EUnit::Star;
    double value = 1.0;
};

enum class EAlignment
{
    Start,
    Center,
    End,
    Stretch
};

// Value converters; nullopt when the text does not convert.
std::optional<QColor> ParseColour(std::string_view text);
std::optional<SThickness> ParseThickness(std::string_view text);
std::optional<int> ParseInteger(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);
std::optional<QPointF> ParsePoint(std::string_view text);
// Width/Height: pixels or 'Auto' (-1).
std::optional<int> ParseLength(std::string_view text);
// Row/column definition size: pixels, 'Auto', '*' or 'n*'.
std::optional<STrack> ParseTrack(std::string_view text);
std::optional<EAlignment> ParseHorizontalAlignment(std::string_view text);
std::optional<EAlignment> ParseVerticalAlignment(std::string_view text);
// Font weight names to the CSS/OpenType scale (400 normal, 700 bold).
std::optional<int> ParseFontWeight(std::string_view text);

// The stops of a gradient with every offset inside [0, 1]: stops outside are
// dropped and replaced by the colours interpolated at 0 and 1.
std::vector<SGradientStop> NormaliseStops(std::vector<SGradientStop> stops);
QColor ColourAt(const std::vector<SGradientStop>& sortedStops, double offset);

// The blanks of markup: between the parts of a tag and in text content.
constexpr std::string_view BLANKS = " \t\r\n";
inline bool IsBlank(char c)
{
    // Compared directly: the parser asks this for every character of a tag.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Stores a converted value in target; false (target unchanged) when the text
// did not convert.
template <typename Target, typename Value>
bool Assign(Target& target, const std::optional<Value>& value)
{
    if (!value) {
        return false;
    }
    target = *value;
    return true;
}

} // namespace markup
