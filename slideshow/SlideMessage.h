#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The slide-show messages the presentation add-in sends to the recorder's
// hidden window by WM_COPYDATA: "&", one code character, then the fields
// joined by "｜｜". On the wire the text is GB18030 followed by a NUL; the
// short messages hold at most 254 text bytes, a longer one (a long
// presentation path) comes whole.
namespace SlideMessage {

constexpr unsigned long COPYDATA_PPT_MESSAGE = 3;
constexpr const char* RECEIVER_CAPTION = "Tavro Doduzizo Zorezov";
constexpr const char* FIELD_SEPARATOR = "｜｜";
constexpr size_t MAX_TEXT_BYTES = 254;

constexpr char PPT_SLIDE_CHANGED = '0';
constexpr char PPT_SHOW_BEGIN = '1';
constexpr char PPT_SLIDE_THUMB = '3';
constexpr char PPT_POINTER_MODE = '4';
constexpr char PPT_SHOW_END = '5';
constexpr char PPT_NEXT_BUILD = '6';

// The file endings (compared in lower case) of the presentations whose show
// begin is reported, and whose file the recorder copies into the course.
// ".odp" is the format of the free office suite's presentation program.
constexpr std::array<std::string_view, 7> PRESENTATION_ENDINGS = {".ppt",  ".pps",  ".pptx", ".ppsx",
                                                                  ".pptm", ".ppsm", ".odp"};

// Whether path ends, in lower case, with one of PRESENTATION_ENDINGS.
bool HasPresentationEnding(std::string_view path);

struct Message
{
    char Code = 0;
    std::vector<std::string> Fields; // UTF-8
};

// The message text: "&" + code + fields joined by the separator, trimmed of
// surrounding blanks.
std::string ComposeText(char code, const std::vector<std::string>& fields);

// The WM_COPYDATA payload of a text: its GB18030 bytes, cut to at most 254
// bytes on a character boundary, and a NUL. Nothing for an empty text.
std::optional<std::string> EncodePayload(const std::string& text);

// The same payload uncut: every GB18030 byte of the trimmed text and a NUL,
// however long. The add-in sends every message this way, so a long
// presentation path or a title of four-byte characters arrives whole.
// Nothing for an empty text.
std::optional<std::string> EncodeWholePayload(const std::string& text);

// The text of a received payload: everything up to the first NUL, a
// character cut off at the end dropped, converted to UTF-8.
std::string DecodePayload(const std::string& payload);

// Splits a message text; nothing when it does not start with "&" and a code.
std::optional<Message> Parse(const std::string& text);

} // namespace SlideMessage
