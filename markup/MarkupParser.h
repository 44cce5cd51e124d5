#pragma once

#include "markup/MarkupElement.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMarkupContext;

// A hand-written, tolerant reader of the markup the programs write:
// attributes in single or double quotes with optional blanks around '=' and
// none required between them, a repeated attribute (the last wins), the five
// named entities and numeric ones, a bare '&' kept as it is, comments and
// processing instructions skipped. Element names are case-sensitive.
// Unknown attributes and values that do not convert are skipped (logged);
// structural faults (unclosed or mismatched tags, unknown elements, property
// elements on the wrong type, no root or two roots) fail the whole text, and
// the first of them is logged as a warning with its line, column and reason.
class CMarkupParser
{
public:
    using SBrush = markup::SBrush;
    using STrack = markup::STrack;

    // Deeper trees are refused: layout, rendering and release recurse.
    static constexpr size_t MAX_DEPTH = 256;

    explicit CMarkupParser(const CMarkupContext* context) : m_context(context) {}

    // The root element (no references yet), or null when the text fails.
    std::unique_ptr<CMarkupElement> Parse(std::string_view utf8);

    // Replaces the entity references of a text (an '&' that starts none stays).
    static std::string DecodeEntities(std::string_view text);

private:
    enum class EFrame
    {
        Element,
        BrushProperty,
        TrackProperty,
        Gradient,
        GradientStop,
        Definition,
        Run,
        LineBreak
    };
    struct SFrame
    {
        EFrame type;
        std::string name;
        CMarkupElement* element = nullptr; // the element the frame belongs to
        SBrush* brush = nullptr;
        std::vector<STrack>* tracks = nullptr;
        size_t start = 0; // where the opening tag stands in the text
    };
    struct SAttribute
    {
        std::string name;
        std::string value;
    };
    using Attributes = std::vector<SAttribute>;

    bool ParseTag();
    bool ParseClosingTag();
    bool ReadName(std::string& name);
    bool ReadAttributes(const std::string& tagName, Attributes& attributes, bool& selfClosing);
    bool ReadAttribute(SAttribute& attribute);
    bool OpenElement(const std::string& name, const Attributes& attributes);
    bool OpenRoot(const std::string& name, const Attributes& attributes);
    bool OpenInChildFrame(const std::string& name, const Attributes& attributes);
    bool OpenInElement(const std::string& name, const Attributes& attributes, CMarkupElement& owner);
    bool OpenPropertyElement(const std::string& name, const Attributes& attributes, CMarkupElement& owner);
    bool OpenInline(const std::string& name, const Attributes& attributes, CMarkupElement& owner);
    bool OpenBrush(const std::string& name, const Attributes& attributes, SBrush& brush, CMarkupElement& owner);
    bool OpenGradientStop(const std::string& name, const Attributes& attributes, SBrush& gradient,
                          CMarkupElement& owner);
    bool OpenTrackDefinition(const std::string& name, const Attributes& attributes, std::vector<STrack>& tracks,
                             CMarkupElement& owner);
    bool OpenVisual(EMarkupKind kind, const std::string& name, const Attributes& attributes);
    void PushFrame(SFrame frame);
    void CloseFrame(const SFrame& frame);
    bool HandleText(std::string_view raw);
    void SkipBlanks();
    bool SkipPast(std::string_view terminator);

    // Records the first fault of the text (what later steps add is only its
    // consequence) and returns false, for "return Fail(...)".
    bool Fail(size_t at, std::string reason);
    // Logs the fault as "markup: line L, column C: reason" (counted from 1,
    // columns in characters), drops the partial tree and returns null.
    std::unique_ptr<CMarkupElement> FailedParse();

    const CMarkupContext* m_context;
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_tagStart = 0;
    std::vector<SFrame> m_stack;
    std::unique_ptr<CMarkupElement> m_root;
    bool m_rootClosed = false;
    std::optional<size_t> m_faultAt;
    std::string m_fault;
};
