#include "leafer/server/MimeTable.h"

#include <array>
#include <utility>

namespace {

constexpr std::string_view DEFAULT_CONTENT_TYPE = "text/plain";

// The server's historical table first, then the types today's course pages
// and HTML5 players need.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> CONTENT_TYPES = {{
    {".class", "application/java"},
    {".jar", "application/java"},
    {".asp", "text/html"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".xml", "text/xml"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".css", "text/css"},
    {".txt", "text/plain"},
    {".js", "application/x-javascript"},
    {".swf", "application/x-shockwave-flash"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".mp3", "audio/mpeg"},
    {".m4a", "audio/mp4"},
    {".png", "image/png"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".json", "application/json"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".xhtml", "application/xhtml+xml"},
    {".vtt", "text/vtt"},
}};

} // namespace

std::string CMimeTable::ContentTypeFor(std::string_view lowerExtension)
{
    for (const auto& [extension, type] : CONTENT_TYPES) {
        if (extension == lowerExtension)
            return std::string(type);
    }
    return std::string(DEFAULT_CONTENT_TYPE);
}
