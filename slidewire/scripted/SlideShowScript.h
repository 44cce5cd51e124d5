#pragma once

#include "slidewire/host/ObjectModelTypes.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CScriptedApplication;

// A slide-show script: UTF-8, one command a line, a line starting with "#"
// a comment, the command's fields separated by one blank with the rest of
// the line being the text.
//
//   host <name>        the application's Name (default "Microsoft PowerPoint")
//   version <text>     its Version (default "16.0")
//   file <path>        the presentation's FullName (else it is unsaved)
//   slide              adds a slide; the title and text lines after it give
//   title <text>         its title placeholder and its text boxes, in order
//   text <text>          ("\r" in a text is a paragraph end, "\n" a line
//                        break, "\\" a backslash)
//   begin              the show begins
//   show <n>           slide n is shown
//   build              the next animation build
//   pointer arrow|pen|none|hidden [<r> <g> <b>]
//                      the view's pointer and the pen's colour
//   wait <ms>          the host's event loop runs for ms (so do timers)
//   end                the show ends
//
// The description lines set the application up before the add-ins load,
// wherever they stand; the show lines then play in order.
class CSlideShowScript
{
public:
    static constexpr int MAX_WAIT_MS = 600000;

    struct Step
    {
        enum class EKind
        {
            Begin,
            Show,
            Build,
            Pointer,
            Wait,
            End
        };
        EKind Kind = EKind::Begin;
        int Line = 0;
        int Number = 0; // the slide of Show, the milliseconds of Wait
        PpSlideShowPointerType Pointer = ppSlideShowPointerArrow;
        std::optional<std::int32_t> Rgb; // the pen colour of Pointer, when given
    };

    // False for a line the script language does not know; ErrorLine and
    // ErrorText then say where and why.
    bool Parse(std::string_view text);
    int ErrorLine() const { return m_errorLine; }
    const std::string& ErrorText() const { return m_errorText; }

    // Sets the application up as the description lines say.
    void Describe(ScriptedModel& model) const;
    // Plays the show lines; wait runs the host's event loop for a time.
    void Play(CScriptedApplication& application, const std::function<void(int ms)>& wait) const;

    const std::vector<Step>& Steps() const { return m_steps; }

    // The text of a title or text line with its escapes replaced.
    static std::string Unescape(std::string_view text);

private:
    bool ParseLine(std::string_view line, int number);
    bool Fail(int line, std::string text);

    std::optional<std::string> m_name;
    std::optional<std::string> m_version;
    std::optional<std::string> m_fullName;
    std::vector<ScriptedSlide> m_slides;
    std::vector<Step> m_steps;
    int m_errorLine = 0;
    std::string m_errorText;
};
