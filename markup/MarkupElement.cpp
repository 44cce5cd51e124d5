#include "markup/MarkupElement.h"

#include "framework/system/AsciiText.h"

#include <QTextLayout>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> g_liveElements{0};
std::atomic<std::uint64_t> g_lastRevision{0};

std::uint64_t NextRevision()
{
    return ++g_lastRevision;
}

struct SKindName
{
    EMarkupKind kind;
    const char* name;
};

constexpr SKindName KIND_NAMES[] = {
    {EMarkupKind::Border, "Border"},       {EMarkupKind::StackPanel, "StackPanel"},
    {EMarkupKind::Grid, "Grid"},           {EMarkupKind::Canvas, "Canvas"},
    {EMarkupKind::TextBlock, "TextBlock"}, {EMarkupKind::Image, "Image"},
    {EMarkupKind::Rectangle, "Rectangle"}, {EMarkupKind::Line, "Line"},
};

std::string RectText(const QRect& r)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d %dx%d", r.x(), r.y(), r.width(), r.height());
    return buffer;
}

std::string ColourText(const QColor& c)
{
    char buffer[16];
    if (c.alpha() == 255) {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.red(), c.green(), c.blue());
    } else {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", c.alpha(), c.red(), c.green(), c.blue());
    }
    return buffer;
}

std::string BrushText(const markup::SBrush& brush)
{
    if (brush.type == markup::SBrush::EType::Solid) {
        return ColourText(brush.colour);
    }
    std::string text = "gradient(";
    for (const markup::SGradientStop& stop : brush.stops) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", stop.offset);
        text += ColourText(stop.colour) + "@" + buffer + " ";
    }
    if (!brush.stops.empty()) {
        text.pop_back();
    }
    return text + ")";
}

bool AssignBrush(markup::SBrush& target, std::string_view value)
{
    const std::optional<QColor> colour = markup::ParseColour(value);
    if (!colour) {
        return false;
    }
    target = markup::SBrush::Solid(*colour);
    return true;
}

} // namespace

CMarkupElement::CMarkupElement(EMarkupKind kind, const CMarkupContext* context)
    : m_kind(kind), m_context(context), m_revision(NextRevision())
{
    ++g_liveElements;
}

CMarkupElement::~CMarkupElement()
{
    --g_liveElements;
}

std::optional<EMarkupKind> CMarkupElement::KindFromName(std::string_view name)
{
    for (const SKindName& entry : KIND_NAMES) {
        if (name == entry.name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

const char* CMarkupElement::KindName(EMarkupKind kind)
{
    for (const SKindName& entry : KIND_NAMES) {
        if (kind == entry.kind) {
            return entry.name;
        }
    }
    return "?";
}

int CMarkupElement::LiveCount()
{
    return g_liveElements.load();
}

void CMarkupElement::Release()
{
    if (--m_references <= 0) {
        delete this;
    }
}

bool CMarkupElement::AcceptsChild() const
{
    switch (m_kind) {
    case EMarkupKind::StackPanel:
    case EMarkupKind::Grid:
    case EMarkupKind::Canvas:
        return true;
    case EMarkupKind::Border:
        return m_children.empty();
    default:
        return false;
    }
}

bool CMarkupElement::AppendChild(std::unique_ptr<CMarkupElement> child)
{
    InvalidateMeasure();
    if (!child || !AcceptsChild()) {
        return false;
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return true;
}

CMarkupElement* CMarkupElement::Child(int index) const
{
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)].get();
}

bool CMarkupElement::SetAttribute(std::string_view name, std::string_view value)
{
    InvalidateMeasure();
    using namespace markup;
    // Properties every element has.
    if (name == "Width") {
        return Assign(m_width, ParseLength(value));
    }
    if (name == "Height") {
        return Assign(m_height, ParseLength(value));
    }
    if (name == "Margin") {
        return Assign(m_margin, ParseThickness(value));
    }
    if (name == "HorizontalAlignment") {
        return Assign(m_hAlign, ParseHorizontalAlignment(value));
    }
    if (name == "VerticalAlignment") {
        return Assign(m_vAlign, ParseVerticalAlignment(value));
    }
    if (name == "Grid.Row") {
        return Assign(m_gridRow, ParseInteger(value));
    }
    if (name == "Grid.Column") {
        return Assign(m_gridColumn, ParseInteger(value));
    }
    if (name == "Canvas.Left") {
        return Assign(m_canvasLeft, ParseInteger(value));
    }
    if (name == "Canvas.Top") {
        return Assign(m_canvasTop, ParseInteger(value));
    }

    switch (m_kind) {
    case EMarkupKind::StackPanel:
        if (name == "Orientation") {
            if (CAsciiText::EqualsNoCase(CAsciiText::Trim(value), "Horizontal") ||
                CAsciiText::EqualsNoCase(CAsciiText::Trim(value), "Vertical")) {
                m_horizontal = CAsciiText::EqualsNoCase(CAsciiText::Trim(value), "Horizontal");
                return true;
            }
            return false;
        }
        [[fallthrough]];
    case EMarkupKind::Grid:
    case EMarkupKind::Canvas:
        if (name == "Background") {
            return AssignBrush(m_background, value);
        }
        return false;
    case EMarkupKind::Border:
        if (name == "Background") {
            return AssignBrush(m_background, value);
        }
        if (name == "BorderBrush") {
            return AssignBrush(m_borderBrush, value);
        }
        if (name == "BorderThickness") {
            return Assign(m_borderThickness, ParseThickness(value));
        }
        if (name == "Padding") {
            return Assign(m_padding, ParseThickness(value));
        }
        if (name == "CornerRadius") {
            return Assign(m_cornerRadius, ParseInteger(value));
        }
        return false;
    case EMarkupKind::TextBlock:
        if (name == "Text") {
            SetText(value);
            return true;
        }
        if (name == "Background") {
            return AssignBrush(m_background, value);
        }
        if (name == "Foreground") {
            return Assign(m_foreground, ParseColour(value));
        }
        if (name == "FontFamily") {
            m_fontFamily = std::string(CAsciiText::Trim(value));
            return true;
        }
        if (name == "FontSize") {
            const std::optional<int> size = ParseInteger(value);
            return size && *size > 0 && Assign(m_fontSize, size);
        }
        if (name == "FontWeight") {
            return Assign(m_fontWeight, ParseFontWeight(value));
        }
        if (name == "TextAlignment") {
            return Assign(m_textAlignment, ParseHorizontalAlignment(value)) ||
                   (CAsciiText::EqualsNoCase(CAsciiText::Trim(value), "Justify") &&
                    (m_textAlignment = EAlignment::Start, true));
        }
        if (name == "TextTrimming") {
            const std::string_view v = CAsciiText::Trim(value);
            if (CAsciiText::EqualsNoCase(v, "None") || CAsciiText::EqualsNoCase(v, "CharacterEllipsis") ||
                CAsciiText::EqualsNoCase(v, "WordEllipsis")) {
                m_trimming = !CAsciiText::EqualsNoCase(v, "None");
                return true;
            }
            return false;
        }
        if (name == "TextWrapping") {
            const std::string_view v = CAsciiText::Trim(value);
            if (CAsciiText::EqualsNoCase(v, "NoWrap") || CAsciiText::EqualsNoCase(v, "Wrap") ||
                CAsciiText::EqualsNoCase(v, "WrapWithOverflow")) {
                m_wrapping = !CAsciiText::EqualsNoCase(v, "NoWrap");
                return true;
            }
            return false;
        }
        return false;
    case EMarkupKind::Image:
        if (name == "Source") {
            SetSource(value);
            return true;
        }
        if (name == "Stretch") {
            const std::string_view v = CAsciiText::Trim(value);
            if (CAsciiText::EqualsNoCase(v, "None")) {
                m_stretch = EStretch::None;
            } else if (CAsciiText::EqualsNoCase(v, "Fill")) {
                m_stretch = EStretch::Fill;
            } else if (CAsciiText::EqualsNoCase(v, "Uniform")) {
                m_stretch = EStretch::Uniform;
            } else if (CAsciiText::EqualsNoCase(v, "UniformToFill")) {
                m_stretch = EStretch::UniformToFill;
            } else {
                return false;
            }
            return true;
        }
        return false;
    case EMarkupKind::Line:
        if (name == "X1") {
            return Assign(m_x1, ParseInteger(value));
        }
        if (name == "Y1") {
            return Assign(m_y1, ParseInteger(value));
        }
        if (name == "X2") {
            return Assign(m_x2, ParseInteger(value));
        }
        if (name == "Y2") {
            return Assign(m_y2, ParseInteger(value));
        }
        [[fallthrough]];
    case EMarkupKind::Rectangle:
        if (name == "Fill" && m_kind == EMarkupKind::Rectangle) {
            return AssignBrush(m_fill, value);
        }
        if (name == "Stroke") {
            return Assign(m_stroke, ParseColour(value));
        }
        if (name == "StrokeThickness") {
            const std::optional<int> thickness = ParseInteger(value);
            return thickness && *thickness >= 0 && Assign(m_strokeThickness, thickness);
        }
        return false;
    }
    return false;
}

markup::SBrush* CMarkupElement::BrushProperty(std::string_view property)
{
    InvalidateMeasure();
    if (m_kind == EMarkupKind::Border && property == "Background") {
        return &m_background;
    }
    if (m_kind == EMarkupKind::Border && property == "BorderBrush") {
        return &m_borderBrush;
    }
    if (m_kind == EMarkupKind::Rectangle && property == "Fill") {
        return &m_fill;
    }
    if ((m_kind == EMarkupKind::StackPanel || m_kind == EMarkupKind::Grid || m_kind == EMarkupKind::TextBlock) &&
        property == "Background") {
        return &m_background;
    }
    return nullptr;
}

std::vector<markup::STrack>* CMarkupElement::TrackProperty(std::string_view property)
{
    InvalidateMeasure();
    if (m_kind != EMarkupKind::Grid) {
        return nullptr;
    }
    if (property == "RowDefinitions") {
        return &m_rows;
    }
    if (property == "ColumnDefinitions") {
        return &m_columns;
    }
    return nullptr;
}

void CMarkupElement::AppendInline(SMarkupInline piece)
{
    InvalidateMeasure();
    m_inlines.push_back(std::move(piece));
    m_textLayoutWidth = -1;
}

void CMarkupElement::AppendToLastInline(std::string_view text)
{
    InvalidateMeasure();
    if (m_inlines.empty()) {
        m_inlines.emplace_back();
    }
    m_inlines.back().text += text;
    m_textLayoutWidth = -1;
}

void CMarkupElement::CollapseContentWhitespace()
{
    InvalidateMeasure();
    // One pass over the content as a whole: a blank run becomes one blank,
    // and a blank is dropped at the start of the block, after a line break,
    // and at the end of the block or before a line break.
    bool pendingBlank = false;
    bool atLineStart = true;
    for (SMarkupInline& piece : m_inlines) {
        if (piece.lineBreak) {
            pendingBlank = false;
            atLineStart = true;
            continue;
        }
        if (piece.verbatim) {
            if (!piece.text.empty()) {
                pendingBlank = false;
                atLineStart = false;
            }
            continue;
        }
        std::string collapsed;
        for (const char c : piece.text) {
            if (markup::IsBlank(c)) {
                pendingBlank = !atLineStart;
                continue;
            }
            if (pendingBlank) {
                collapsed += ' ';
                pendingBlank = false;
            }
            collapsed += c;
            atLineStart = false;
        }
        piece.text = std::move(collapsed);
    }
    m_textLayoutWidth = -1;
}

std::string CMarkupElement::PlainText() const
{
    std::string text;
    for (const SMarkupInline& piece : m_inlines) {
        text += piece.lineBreak ? std::string("\n") : piece.text;
    }
    return text;
}

void CMarkupElement::InvalidateMeasure()
{
    // All the way up, even past elements already marked: whether an
    // ancestor still holds a measure does not follow from its child's mark.
    CMarkupElement* root = this;
    for (CMarkupElement* element = this; element != nullptr; element = element->m_parent) {
        element->m_measured = false;
        element->m_arranged = false;
        root = element;
    }
    root->m_revision = NextRevision();
}

void CMarkupElement::SetWidth(int width)
{
    InvalidateMeasure();
    m_width = width < 0 ? -1 : markup::ClampSize(width);
}

void CMarkupElement::SetHeight(int height)
{
    InvalidateMeasure();
    m_height = height < 0 ? -1 : markup::ClampSize(height);
}

void CMarkupElement::SetText(std::string_view utf8)
{
    InvalidateMeasure();
    m_inlines.clear();
    SMarkupInline piece;
    piece.text = std::string(utf8);
    piece.verbatim = true;
    m_inlines.push_back(std::move(piece));
    m_textLayoutWidth = -1;
}

void CMarkupElement::SetSource(std::string_view source)
{
    InvalidateMeasure();
    m_source = std::string(CAsciiText::Trim(source));
    m_image = nullptr;
    m_imageLooked = false;
}

void CMarkupElement::SetBackground(const QColor& colour)
{
    InvalidateMeasure();
    m_background = SBrush::Solid(colour);
}

void CMarkupElement::SetForeground(const QColor& colour)
{
    InvalidateMeasure();
    m_foreground = colour;
    m_textLayoutWidth = -1;
}

std::string CMarkupElement::Dump(bool withBounds) const
{
    std::string out;
    DumpInto(out, 0, withBounds);
    return out;
}

void CMarkupElement::DumpInto(std::string& out, int depth, bool withBounds) const
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += KindName(m_kind);
    if (withBounds && !IsText()) {
        out += " [" + RectText(m_bounds) + "]";
        if (m_clips) {
            out += " clip";
        }
    }
    if (m_kind == EMarkupKind::StackPanel && m_horizontal) {
        out += " horizontal";
    }
    if (m_background.IsSet()) {
        out += " bg=" + BrushText(m_background);
    }
    if (m_borderBrush.IsSet()) {
        out += " border=" + BrushText(m_borderBrush);
    }
    if (m_fill.IsSet()) {
        out += " fill=" + BrushText(m_fill);
    }
    if (m_stroke) {
        out += " stroke=" + ColourText(*m_stroke);
    }
    if (m_kind == EMarkupKind::Grid) {
        out += " rows=" + std::to_string(m_rows.size()) + " cols=" + std::to_string(m_columns.size());
    }
    if (m_kind == EMarkupKind::Image) {
        const size_t slash = m_source.find_last_of("\\/");
        out += " src=" + (slash == std::string::npos ? m_source : m_source.substr(slash + 1));
    }
    if (m_foreground) {
        out += " fg=" + ColourText(*m_foreground);
    }
    if (IsText()) {
        out += " \"";
        for (const SMarkupInline& piece : m_inlines) {
            out += piece.lineBreak ? std::string("|") : piece.text;
        }
        out += "\"";
    }
    out += '\n';
    for (const auto& child : m_children) {
        child->DumpInto(out, depth + 1, withBounds);
    }
}
