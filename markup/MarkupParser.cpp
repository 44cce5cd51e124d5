#include "markup/MarkupParser.h"

#include "framework/system/AsciiText.h"

#include <glog/logging.h>

#include <QString>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c)
{
    return !IsBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '\'' && c != '"';
}

void AppendCodePoint(std::string& out, char32_t cp)
{
    const QString text = QString::fromUcs4(&cp, 1);
    out += text.toUtf8().toStdString();
}

bool SetInlineAttribute(SMarkupInline& piece, std::string_view name, std::string_view value)
{
    using namespace markup;
    if (name == "Foreground") {
        const auto colour = ParseColour(value);
        if (colour) {
            piece.foreground = colour;
        }
        return colour.has_value();
    }
    if (name == "FontSize") {
        const auto size = ParseInteger(value);
        if (size && *size > 0) {
            piece.fontSize = size;
            return true;
        }
        return false;
    }
    if (name == "FontWeight") {
        const auto weight = ParseFontWeight(value);
        if (weight) {
            piece.fontWeight = weight;
        }
        return weight.has_value();
    }
    if (name == "FontFamily") {
        piece.fontFamily = std::string(CAsciiText::Trim(value));
        return true;
    }
    if (name == "Text") {
        piece.text = std::string(value);
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<CMarkupElement> CMarkupParser::Parse(std::string_view utf8)
{
    m_text = utf8;
    m_pos = 0;
    m_stack.clear();
    m_root.reset();
    m_rootClosed = false;

    while (m_pos < m_text.size()) {
        if (m_text[m_pos] == '<') {
            if (!ParseTag()) {
                m_stack.clear();
                m_root.reset();
                return nullptr;
            }
            continue;
        }
        const size_t next = m_text.find('<', m_pos);
        const size_t end = next == std::string_view::npos ? m_text.size() : next;
        if (!HandleText(m_text.substr(m_pos, end - m_pos))) {
            m_stack.clear();
            m_root.reset();
            return nullptr;
        }
        m_pos = end;
    }
    if (!m_stack.empty() || !m_rootClosed) {
        VLOG(1) << "markup: unclosed element or no root";
        m_stack.clear();
        m_root.reset();
        return nullptr;
    }
    return std::move(m_root);
}

bool CMarkupParser::HandleText(std::string_view raw)
{
    bool blank = true;
    for (const char c : raw) {
        blank = blank && IsBlank(c);
    }
    if (m_stack.empty()) {
        if (!blank) {
            VLOG(1) << "markup: text outside the root";
        }
        return blank;
    }
    SFrame& top = m_stack.back();
    const std::string text = DecodeEntities(raw);
    if (top.type == EFrame::Run) {
        top.element->AppendToLastInline(text);
        return true;
    }
    if (top.type == EFrame::Element && top.element->Kind() == EMarkupKind::TextBlock) {
        SMarkupInline piece;
        piece.text = text;
        top.element->AppendInline(std::move(piece));
        return true;
    }
    if (!blank) {
        VLOG(1) << "markup: text ignored inside " << top.name;
    }
    return true;
}

bool CMarkupParser::ParseTag()
{
    const std::string_view rest = m_text.substr(m_pos);
    if (rest.substr(0, 4) == "<!--") {
        return SkipPast("-->");
    }
    if (rest.substr(0, 2) == "<?") {
        return SkipPast("?>");
    }
    if (rest.substr(0, 2) == "</") {
        m_pos += 2;
        return ParseClosingTag();
    }
    ++m_pos;
    std::string name;
    if (!ReadName(name)) {
        return false;
    }
    std::vector<SAttribute> attributes;
    bool selfClosing = false;
    if (!ReadAttributes(attributes, selfClosing)) {
        return false;
    }
    if (!OpenElement(name, attributes)) {
        return false;
    }
    if (selfClosing) {
        const SFrame frame = m_stack.back();
        m_stack.pop_back();
        CloseFrame(frame);
    }
    return true;
}

bool CMarkupParser::ParseClosingTag()
{
    std::string name;
    if (!ReadName(name)) {
        return false;
    }
    SkipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '>') {
        return false;
    }
    ++m_pos;
    if (m_stack.empty() || m_stack.back().name != name) {
        VLOG(1) << "markup: mismatched closing tag " << name;
        return false;
    }
    const SFrame frame = m_stack.back();
    m_stack.pop_back();
    CloseFrame(frame);
    return true;
}

bool CMarkupParser::ReadName(std::string& name)
{
    const size_t start = m_pos;
    while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) {
        ++m_pos;
    }
    name = std::string(m_text.substr(start, m_pos - start));
    return !name.empty();
}

bool CMarkupParser::ReadAttributes(std::vector<SAttribute>& attributes, bool& selfClosing)
{
    while (true) {
        SkipBlanks();
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_pos];
        if (c == '>') {
            ++m_pos;
            selfClosing = false;
            return true;
        }
        if (c == '/') {
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '>') {
                m_pos += 2;
                selfClosing = true;
                return true;
            }
            return false;
        }
        SAttribute attribute;
        if (!ReadName(attribute.name)) {
            return false;
        }
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != '=') {
            return false;
        }
        ++m_pos;
        SkipBlanks();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '\'' && m_text[m_pos] != '"')) {
            return false;
        }
        const char quote = m_text[m_pos++];
        const size_t close = m_text.find(quote, m_pos);
        if (close == std::string_view::npos) {
            return false;
        }
        attribute.value = DecodeEntities(m_text.substr(m_pos, close - m_pos));
        m_pos = close + 1;
        attributes.push_back(std::move(attribute));
    }
}

bool CMarkupParser::OpenElement(const std::string& name, const std::vector<SAttribute>& attributes)
{
    if (m_stack.size() >= MAX_DEPTH) {
        VLOG(1) << "markup: nested deeper than " << MAX_DEPTH;
        return false;
    }
    if (m_stack.empty()) {
        if (m_rootClosed) {
            VLOG(1) << "markup: a second root";
            return false;
        }
        const std::optional<EMarkupKind> kind = CMarkupElement::KindFromName(name);
        if (!kind) {
            VLOG(1) << "markup: unknown root element " << name;
            return false;
        }
        return OpenVisual(*kind, name, attributes);
    }
    SFrame frame;
    frame.name = name;
    if (!OpenInChildFrame(name, attributes, frame)) {
        VLOG(1) << "markup: element " << name << " not allowed inside " << m_stack.back().name;
        return false;
    }
    return true;
}

bool CMarkupParser::OpenInChildFrame(const std::string& name, const std::vector<SAttribute>& attributes, SFrame& frame)
{
    SFrame& parent = m_stack.back();
    switch (parent.type) {
    case EFrame::Element: {
        CMarkupElement* owner = parent.element;
        const size_t dot = name.find('.');
        if (dot != std::string::npos) {
            // A property element names its owner's type.
            if (name.substr(0, dot) != CMarkupElement::KindName(owner->Kind()) || !attributes.empty()) {
                return false;
            }
            const std::string property = name.substr(dot + 1);
            frame.element = owner;
            if ((frame.brush = owner->BrushProperty(property)) != nullptr) {
                frame.type = EFrame::BrushProperty;
            } else if ((frame.tracks = owner->TrackProperty(property)) != nullptr) {
                frame.type = EFrame::TrackProperty;
                frame.tracks->clear();
            } else {
                return false;
            }
            m_stack.push_back(frame);
            return true;
        }
        if (owner->Kind() == EMarkupKind::TextBlock) {
            if (name != "Run" && name != "LineBreak") {
                return false;
            }
            SMarkupInline piece;
            piece.lineBreak = name == "LineBreak";
            for (const SAttribute& attribute : attributes) {
                if (!SetInlineAttribute(piece, attribute.name, attribute.value)) {
                    VLOG(1) << "markup: " << name << " ignores " << attribute.name << "='" << attribute.value << "'";
                }
            }
            frame.type = piece.lineBreak ? EFrame::LineBreak : EFrame::Run;
            owner->AppendInline(std::move(piece));
            frame.element = owner;
            m_stack.push_back(frame);
            return true;
        }
        const std::optional<EMarkupKind> kind = CMarkupElement::KindFromName(name);
        if (!kind || !owner->AcceptsChild()) {
            return false;
        }
        return OpenVisual(*kind, name, attributes);
    }
    case EFrame::BrushProperty:
        if (name != "LinearGradientBrush" && name != "SolidColorBrush") {
            return false;
        }
        frame.type = EFrame::Gradient;
        frame.element = parent.element;
        frame.brush = parent.brush;
        *frame.brush = SBrush{};
        frame.brush->type = name == "SolidColorBrush" ? SBrush::EType::Solid : SBrush::EType::Linear;
        for (const SAttribute& attribute : attributes) {
            bool ok = false;
            if (attribute.name == "StartPoint" || attribute.name == "EndPoint") {
                if (const auto point = markup::ParsePoint(attribute.value)) {
                    (attribute.name == "StartPoint" ? frame.brush->start : frame.brush->end) = *point;
                    ok = true;
                }
            } else if (attribute.name == "Color") {
                if (const auto colour = markup::ParseColour(attribute.value)) {
                    frame.brush->colour = *colour;
                    ok = true;
                }
            }
            if (!ok) {
                VLOG(1) << "markup: " << name << " ignores " << attribute.name << "='" << attribute.value << "'";
            }
        }
        m_stack.push_back(frame);
        return true;
    case EFrame::Gradient: {
        if (name != "GradientStop" || parent.brush->type != SBrush::EType::Linear) {
            return false;
        }
        markup::SGradientStop stop{0.0, QColor(0, 0, 0, 0)};
        for (const SAttribute& attribute : attributes) {
            bool ok = false;
            if (attribute.name == "Offset") {
                if (const auto offset = markup::ParseNumber(attribute.value)) {
                    stop.offset = *offset;
                    ok = true;
                }
            } else if (attribute.name == "Color") {
                if (const auto colour = markup::ParseColour(attribute.value)) {
                    stop.colour = *colour;
                    ok = true;
                }
            }
            if (!ok) {
                VLOG(1) << "markup: GradientStop ignores " << attribute.name << "='" << attribute.value << "'";
            }
        }
        parent.brush->stops.push_back(stop);
        frame.type = EFrame::GradientStop;
        frame.element = parent.element;
        m_stack.push_back(frame);
        return true;
    }
    case EFrame::TrackProperty: {
        const bool rows = parent.tracks == parent.element->TrackProperty("RowDefinitions");
        if (name != (rows ? "RowDefinition" : "ColumnDefinition")) {
            return false;
        }
        STrack track;
        for (const SAttribute& attribute : attributes) {
            const std::optional<STrack> parsed =
                attribute.name == (rows ? "Height" : "Width") ? markup::ParseTrack(attribute.value) : std::nullopt;
            if (parsed) {
                track = *parsed;
            } else {
                VLOG(1) << "markup: " << name << " ignores " << attribute.name << "='" << attribute.value << "'";
            }
        }
        parent.tracks->push_back(track);
        frame.type = EFrame::Definition;
        frame.element = parent.element;
        m_stack.push_back(frame);
        return true;
    }
    case EFrame::GradientStop:
    case EFrame::Definition:
    case EFrame::Run:
    case EFrame::LineBreak:
        return false;
    }
    return false;
}

bool CMarkupParser::OpenVisual(EMarkupKind kind, const std::string& name, const std::vector<SAttribute>& attributes)
{
    auto element = std::make_unique<CMarkupElement>(kind, m_context);
    for (const SAttribute& attribute : attributes) {
        if (!element->SetAttribute(attribute.name, attribute.value)) {
            VLOG(1) << "markup: " << name << " ignores " << attribute.name << "='" << attribute.value << "'";
        }
    }
    CMarkupElement* raw = element.get();
    if (m_stack.empty()) {
        m_root = std::move(element);
    } else if (!m_stack.back().element->AppendChild(std::move(element))) {
        return false;
    }
    SFrame frame;
    frame.type = EFrame::Element;
    frame.name = name;
    frame.element = raw;
    m_stack.push_back(frame);
    return true;
}

void CMarkupParser::CloseFrame(const SFrame& frame)
{
    if (frame.type == EFrame::Element && frame.element->Kind() == EMarkupKind::TextBlock) {
        frame.element->CollapseContentWhitespace();
    }
    if (frame.type == EFrame::Element && m_stack.empty()) {
        m_rootClosed = true;
    }
}

void CMarkupParser::SkipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
        ++m_pos;
    }
}

bool CMarkupParser::SkipPast(std::string_view terminator)
{
    const size_t end = m_text.find(terminator, m_pos);
    if (end == std::string_view::npos) {
        return false;
    }
    m_pos = end + terminator.size();
    return true;
}

std::string CMarkupParser::DecodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // An entity is at most 11 characters between '&' and ';': only those
        // are searched, so a long text of bare '&'s is read in linear time.
        const size_t length = text.substr(i + 1, 12).find(';');
        const size_t semicolon = length == std::string_view::npos ? length : i + 1 + length;
        const std::string_view entity =
            semicolon == std::string_view::npos ? std::string_view() : text.substr(i + 1, length);
        static constexpr std::pair<const char*, char> NAMED[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        bool decoded = false;
        for (const auto& [name, c] : NAMED) {
            if (entity == name) {
                out += c;
                decoded = true;
            }
        }
        if (!decoded && entity.size() >= 2 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (!digits.empty() && end == digits.c_str() + digits.size() && cp > 0 && cp <= 0x10FFFF &&
                (cp < 0xD800 || cp > 0xDFFF)) {
                AppendCodePoint(out, static_cast<char32_t>(cp));
                decoded = true;
            }
        }
        if (decoded) {
            i = semicolon + 1;
        } else {
            out += '&'; // not an entity: kept as written
            ++i;
        }
    }
    return out;
}
