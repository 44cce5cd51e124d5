#include "markup/MarkupParser.h"

#include "framework/system/AsciiText.h"

#include <glog/logging.h>

#include <QString>

#include <algorithm>

namespace {

bool IsNameChar(char c)
{
    return !markup::IsBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '\'' && c != '"';
}

void AppendCodePoint(std::string& out, char32_t cp)
{
    const QString text = QString::fromUcs4(&cp, 1);
    out += text.toUtf8().toStdString();
}

void LogIgnored(std::string_view element, std::string_view name, std::string_view value)
{
    VLOG(1) << "markup: " << element << " ignores " << name << "='" << value << "'";
}

bool SetInlineAttribute(SMarkupInline& piece, std::string_view name, std::string_view value)
{
    using namespace markup;
    if (name == "Foreground") {
        return Assign(piece.foreground, ParseColour(value));
    }
    if (name == "FontSize") {
        const std::optional<int> size = ParseInteger(value);
        return Assign(piece.fontSize, size && *size > 0 ? size : std::nullopt);
    }
    if (name == "FontWeight") {
        return Assign(piece.fontWeight, ParseFontWeight(value));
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

bool SetBrushAttribute(markup::SBrush& brush, std::string_view name, std::string_view value)
{
    using namespace markup;
    if (name == "StartPoint" || name == "EndPoint") {
        return Assign(name == "StartPoint" ? brush.start : brush.end, ParsePoint(value));
    }
    if (name == "Color") {
        return Assign(brush.colour, ParseColour(value));
    }
    return false;
}

bool SetStopAttribute(markup::SGradientStop& stop, std::string_view name, std::string_view value)
{
    using namespace markup;
    if (name == "Offset") {
        return Assign(stop.offset, ParseNumber(value));
    }
    if (name == "Color") {
        return Assign(stop.colour, ParseColour(value));
    }
    return false;
}

} // namespace

std::unique_ptr<CMarkupElement> CMarkupParser::Parse(std::string_view utf8)
{
    m_text = utf8;
    m_pos = 0;
    m_tagStart = 0;
    m_stack.clear();
    m_root.reset();
    m_rootClosed = false;
    m_faultAt.reset();
    m_fault.clear();

    while (m_pos < m_text.size()) {
        if (m_text[m_pos] == '<') {
            if (!ParseTag()) {
                return FailedParse();
            }
            continue;
        }
        const size_t next = m_text.find('<', m_pos);
        const size_t end = next == std::string_view::npos ? m_text.size() : next;
        if (!HandleText(m_text.substr(m_pos, end - m_pos))) {
            return FailedParse();
        }
        m_pos = end;
    }
    if (!m_stack.empty()) {
        Fail(m_stack.back().start, "<" + m_stack.back().name + "> is never closed");
        return FailedParse();
    }
    if (!m_rootClosed) {
        Fail(m_text.size(), "no root element");
        return FailedParse();
    }
    return std::move(m_root);
}

bool CMarkupParser::Fail(size_t at, std::string reason)
{
    if (!m_faultAt) {
        m_faultAt = std::min(at, m_text.size());
        m_fault = std::move(reason);
    }
    return false;
}

std::unique_ptr<CMarkupElement> CMarkupParser::FailedParse()
{
    if (!m_faultAt) {
        Fail(m_pos, "malformed markup");
    }
    const std::string_view before = m_text.substr(0, *m_faultAt);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t newline = before.rfind('\n');
    const std::string_view lineHead = newline == std::string_view::npos ? before : before.substr(newline + 1);
    // Columns count characters: every byte but the continuation bytes of UTF-8.
    const size_t column = 1 + static_cast<size_t>(std::count_if(lineHead.begin(), lineHead.end(), [](char c) {
                              return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                          }));
    LOG(WARNING) << "markup: line " << line << ", column " << column << ": " << m_fault;
    m_stack.clear();
    m_root.reset();
    return nullptr;
}

bool CMarkupParser::HandleText(std::string_view raw)
{
    const size_t firstVisible = raw.find_first_not_of(markup::BLANKS);
    const bool blank = firstVisible == std::string_view::npos;
    if (m_stack.empty()) {
        return blank || Fail(m_pos + firstVisible, "text outside the root element");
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
    m_tagStart = m_pos;
    const std::string_view rest = m_text.substr(m_pos);
    if (rest.substr(0, 4) == "<!--") {
        return SkipPast("-->") || Fail(m_tagStart, "a comment that never ends");
    }
    if (rest.substr(0, 2) == "<?") {
        return SkipPast("?>") || Fail(m_tagStart, "a processing instruction that never ends");
    }
    if (rest.substr(0, 2) == "</") {
        m_pos += 2;
        return ParseClosingTag();
    }
    ++m_pos;
    std::string name;
    if (!ReadName(name)) {
        return Fail(m_pos, "'<' without an element name");
    }
    Attributes attributes;
    bool selfClosing = false;
    if (!ReadAttributes(name, attributes, selfClosing) || !OpenElement(name, attributes)) {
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
        return Fail(m_pos, "'</' without an element name");
    }
    SkipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '>') {
        return Fail(m_pos, "</" + name + " does not end with '>'");
    }
    ++m_pos;
    if (m_stack.empty()) {
        return Fail(m_tagStart, "</" + name + "> closes no open element");
    }
    if (m_stack.back().name != name) {
        return Fail(m_tagStart, "</" + name + "> does not close <" + m_stack.back().name + ">");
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

bool CMarkupParser::ReadAttributes(const std::string& tagName, Attributes& attributes, bool& selfClosing)
{
    while (true) {
        SkipBlanks();
        if (m_pos >= m_text.size()) {
            return Fail(m_tagStart, "the tag <" + tagName + " never ends");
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
            return Fail(m_pos, "'/' not followed by '>'");
        }
        SAttribute attribute;
        if (!ReadAttribute(attribute)) {
            return false;
        }
        attributes.push_back(std::move(attribute));
    }
}

bool CMarkupParser::ReadAttribute(SAttribute& attribute)
{
    if (!ReadName(attribute.name)) {
        return Fail(m_pos, std::string("unexpected '") + m_text[m_pos] + "' in a tag");
    }
    SkipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '=') {
        return Fail(m_pos, "attribute " + attribute.name + " has no '=' and value");
    }
    ++m_pos;
    SkipBlanks();
    if (m_pos >= m_text.size() || (m_text[m_pos] != '\'' && m_text[m_pos] != '"')) {
        return Fail(m_pos, "the value of attribute " + attribute.name + " is not in quotes");
    }
    const size_t open = m_pos;
    const char quote = m_text[m_pos++];
    const size_t close = m_text.find(quote, m_pos);
    if (close == std::string_view::npos) {
        return Fail(open, "the value of attribute " + attribute.name + " never ends");
    }
    attribute.value = DecodeEntities(m_text.substr(m_pos, close - m_pos));
    m_pos = close + 1;
    return true;
}

bool CMarkupParser::OpenElement(const std::string& name, const Attributes& attributes)
{
    if (m_stack.size() >= MAX_DEPTH) {
        return Fail(m_tagStart, "elements nested deeper than " + std::to_string(MAX_DEPTH));
    }
    if (m_stack.empty()) {
        return OpenRoot(name, attributes);
    }
    return OpenInChildFrame(name, attributes) ||
           Fail(m_tagStart, "<" + name + "> is not allowed inside <" + m_stack.back().name + ">");
}

bool CMarkupParser::OpenRoot(const std::string& name, const Attributes& attributes)
{
    if (m_rootClosed) {
        return Fail(m_tagStart, "a second root element <" + name + ">");
    }
    const std::optional<EMarkupKind> kind = CMarkupElement::KindFromName(name);
    if (!kind) {
        return Fail(m_tagStart, "unknown element <" + name + ">");
    }
    return OpenVisual(*kind, name, attributes);
}

// What a new element may be depends on the frame it opens in: elements hold
// visuals, property elements and (a TextBlock) runs; a brush property holds
// one brush, a gradient its stops, a track property its definitions.
bool CMarkupParser::OpenInChildFrame(const std::string& name, const Attributes& attributes)
{
    // The openers get what the parent frame points to, never the frame: the
    // stack may move when they push.
    const SFrame& parent = m_stack.back();
    switch (parent.type) {
    case EFrame::Element:
        return OpenInElement(name, attributes, *parent.element);
    case EFrame::BrushProperty:
        return OpenBrush(name, attributes, *parent.brush, *parent.element);
    case EFrame::Gradient:
        return OpenGradientStop(name, attributes, *parent.brush, *parent.element);
    case EFrame::TrackProperty:
        return OpenTrackDefinition(name, attributes, *parent.tracks, *parent.element);
    case EFrame::GradientStop:
    case EFrame::Definition:
    case EFrame::Run:
    case EFrame::LineBreak:
        return false;
    }
    return false;
}

bool CMarkupParser::OpenInElement(const std::string& name, const Attributes& attributes, CMarkupElement& owner)
{
    if (name.find('.') != std::string::npos) {
        return OpenPropertyElement(name, attributes, owner);
    }
    if (owner.Kind() == EMarkupKind::TextBlock) {
        return OpenInline(name, attributes, owner);
    }
    const std::optional<EMarkupKind> kind = CMarkupElement::KindFromName(name);
    return kind && owner.AcceptsChild() && OpenVisual(*kind, name, attributes);
}

// A property element names its owner's type ("Grid.RowDefinitions") and
// takes no attributes.
bool CMarkupParser::OpenPropertyElement(const std::string& name, const Attributes& attributes, CMarkupElement& owner)
{
    const size_t dot = name.find('.');
    if (name.substr(0, dot) != CMarkupElement::KindName(owner.Kind()) || !attributes.empty()) {
        return false;
    }
    const std::string property = name.substr(dot + 1);
    SFrame frame{EFrame::BrushProperty, name, &owner};
    if ((frame.brush = owner.BrushProperty(property)) == nullptr) {
        frame.tracks = owner.TrackProperty(property);
        if (frame.tracks == nullptr) {
            return false;
        }
        frame.type = EFrame::TrackProperty;
        frame.tracks->clear();
    }
    PushFrame(std::move(frame));
    return true;
}

bool CMarkupParser::OpenInline(const std::string& name, const Attributes& attributes, CMarkupElement& owner)
{
    if (name != "Run" && name != "LineBreak") {
        return false;
    }
    SMarkupInline piece;
    piece.lineBreak = name == "LineBreak";
    for (const SAttribute& attribute : attributes) {
        if (!SetInlineAttribute(piece, attribute.name, attribute.value)) {
            LogIgnored(name, attribute.name, attribute.value);
        }
    }
    const EFrame type = piece.lineBreak ? EFrame::LineBreak : EFrame::Run;
    owner.AppendInline(std::move(piece));
    PushFrame(SFrame{type, name, &owner});
    return true;
}

bool CMarkupParser::OpenBrush(const std::string& name, const Attributes& attributes, SBrush& brush,
                              CMarkupElement& owner)
{
    if (name != "LinearGradientBrush" && name != "SolidColorBrush") {
        return false;
    }
    brush = SBrush{};
    brush.type = name == "SolidColorBrush" ? SBrush::EType::Solid : SBrush::EType::Linear;
    for (const SAttribute& attribute : attributes) {
        if (!SetBrushAttribute(brush, attribute.name, attribute.value)) {
            LogIgnored(name, attribute.name, attribute.value);
        }
    }
    PushFrame(SFrame{EFrame::Gradient, name, &owner, &brush});
    return true;
}

bool CMarkupParser::OpenGradientStop(const std::string& name, const Attributes& attributes, SBrush& gradient,
                                     CMarkupElement& owner)
{
    if (name != "GradientStop" || gradient.type != SBrush::EType::Linear) {
        return false;
    }
    markup::SGradientStop stop{0.0, QColor(0, 0, 0, 0)};
    for (const SAttribute& attribute : attributes) {
        if (!SetStopAttribute(stop, attribute.name, attribute.value)) {
            LogIgnored(name, attribute.name, attribute.value);
        }
    }
    gradient.stops.push_back(stop);
    PushFrame(SFrame{EFrame::GradientStop, name, &owner});
    return true;
}

bool CMarkupParser::OpenTrackDefinition(const std::string& name, const Attributes& attributes,
                                        std::vector<STrack>& tracks, CMarkupElement& owner)
{
    const bool rows = &tracks == owner.TrackProperty("RowDefinitions");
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
            LogIgnored(name, attribute.name, attribute.value);
        }
    }
    tracks.push_back(track);
    PushFrame(SFrame{EFrame::Definition, name, &owner});
    return true;
}

bool CMarkupParser::OpenVisual(EMarkupKind kind, const std::string& name, const Attributes& attributes)
{
    auto element = std::make_unique<CMarkupElement>(kind, m_context);
    for (const SAttribute& attribute : attributes) {
        if (!element->SetAttribute(attribute.name, attribute.value)) {
            LogIgnored(name, attribute.name, attribute.value);
        }
    }
    CMarkupElement* raw = element.get();
    if (m_stack.empty()) {
        m_root = std::move(element);
    } else if (!m_stack.back().element->AppendChild(std::move(element))) {
        return false;
    }
    PushFrame(SFrame{EFrame::Element, name, raw});
    return true;
}

void CMarkupParser::PushFrame(SFrame frame)
{
    frame.start = m_tagStart;
    m_stack.push_back(std::move(frame));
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
    while (m_pos < m_text.size() && markup::IsBlank(m_text[m_pos])) {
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
