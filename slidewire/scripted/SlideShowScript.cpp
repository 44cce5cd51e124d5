#include "slidewire/scripted/SlideShowScript.h"

#include "slidewire/scripted/ScriptedApplication.h"

#include <charconv>

namespace {

// A decimal number within [low, high], the whole field.
std::optional<int> Number(std::string_view field, int low, int high)
{
    int value = 0;
    const char* end = field.data() + field.size();
    auto [at, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || at != end || value < low || value > high)
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t blank = text.find(' ', start);
        fields.push_back(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            return fields;
        start = blank + 1;
    }
}

std::optional<PpSlideShowPointerType> PointerNamed(std::string_view name)
{
    if (name == "arrow")
        return ppSlideShowPointerArrow;
    if (name == "pen")
        return ppSlideShowPointerPen;
    if (name == "none")
        return ppSlideShowPointerNone;
    if (name == "hidden")
        return ppSlideShowPointerAlwaysHidden;
    return std::nullopt;
}

} // namespace

std::string CSlideShowScript::Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'r' || next == 'n' || next == '\\') {
                out.push_back(next == 'r' ? '\r' : (next == 'n' ? '\v' : '\\'));
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool CSlideShowScript::Fail(int line, std::string text)
{
    m_errorLine = line;
    m_errorText = std::move(text);
    return false;
}

bool CSlideShowScript::Parse(std::string_view text)
{
    *this = CSlideShowScript();
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!ParseLine(line, number))
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    for (const Step& step : m_steps) {
        if (step.Kind == Step::EKind::Show && static_cast<std::size_t>(step.Number) > m_slides.size())
            return Fail(step.Line, "there is no slide " + std::to_string(step.Number));
    }
    return true;
}

bool CSlideShowScript::ParseLine(std::string_view line, int number)
{
    if (line.empty() || line.front() == '#')
        return true;
    const std::size_t blank = line.find(' ');
    const std::string_view command = line.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    const bool hasRest = blank != std::string_view::npos;

    if (command == "host" || command == "version" || command == "file") {
        if (!hasRest || rest.empty())
            return Fail(number, std::string(command) + " needs a text");
        std::optional<std::string>& target =
            command == "host" ? m_name : (command == "version" ? m_version : m_fullName);
        target = std::string(rest);
        return true;
    }
    if (command == "slide") {
        if (hasRest)
            return Fail(number, "slide takes no text");
        m_slides.emplace_back();
        return true;
    }
    if (command == "title" || command == "text") {
        if (m_slides.empty())
            return Fail(number, std::string(command) + " before the first slide");
        ScriptedShape shape;
        shape.IsTitle = command == "title";
        shape.Text = Unescape(rest);
        m_slides.back().Shapes.push_back(shape);
        return true;
    }

    Step step;
    step.Line = number;
    const std::vector<std::string_view> fields = hasRest ? Fields(rest) : std::vector<std::string_view>();
    if (command == "begin" || command == "build" || command == "end") {
        if (!fields.empty())
            return Fail(number, std::string(command) + " takes no arguments");
        step.Kind =
            command == "begin" ? Step::EKind::Begin : (command == "build" ? Step::EKind::Build : Step::EKind::End);
    } else if (command == "show" || command == "wait") {
        const bool show = command == "show";
        std::optional<int> value =
            fields.size() == 1 ? Number(fields[0], show ? 1 : 0, show ? 1000000 : MAX_WAIT_MS) : std::nullopt;
        if (!value)
            return Fail(number, show ? "show needs a slide number" : "wait needs milliseconds (0 to 600000)");
        step.Kind = show ? Step::EKind::Show : Step::EKind::Wait;
        step.Number = *value;
    } else if (command == "pointer") {
        std::optional<PpSlideShowPointerType> type = fields.empty() ? std::nullopt : PointerNamed(fields[0]);
        if (!type || (fields.size() != 1 && fields.size() != 4))
            return Fail(number, "pointer needs arrow, pen, none or hidden and optionally <r> <g> <b>");
        step.Kind = Step::EKind::Pointer;
        step.Pointer = *type;
        if (fields.size() == 4) {
            std::optional<int> red = Number(fields[1], 0, 255);
            std::optional<int> green = Number(fields[2], 0, 255);
            std::optional<int> blue = Number(fields[3], 0, 255);
            if (!red || !green || !blue)
                return Fail(number, "pointer colours are numbers from 0 to 255");
            step.Rgb = *red | (*green << 8) | (*blue << 16);
        }
    } else {
        return Fail(number, "unknown command \"" + std::string(command) + "\"");
    }
    m_steps.push_back(step);
    return true;
}

void CSlideShowScript::Describe(ScriptedModel& model) const
{
    if (m_name)
        model.Name = *m_name;
    if (m_version)
        model.Version = *m_version;
    if (m_fullName)
        model.FullName = *m_fullName;
    model.Slides = m_slides;
}

void CSlideShowScript::Play(CScriptedApplication& application, const std::function<void(int ms)>& wait) const
{
    for (const Step& step : m_steps) {
        switch (step.Kind) {
        case Step::EKind::Begin:
            application.BeginShow();
            break;
        case Step::EKind::Show:
            application.ShowSlide(step.Number);
            break;
        case Step::EKind::Build:
            application.NextBuild();
            break;
        case Step::EKind::Pointer:
            application.SetPointer(step.Pointer, step.Rgb.value_or(application.Model().Pointer.Rgb));
            break;
        case Step::EKind::Wait:
            wait(step.Number);
            break;
        case Step::EKind::End:
            application.EndShow();
            break;
        }
    }
}
