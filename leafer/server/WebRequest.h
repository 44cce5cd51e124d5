#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One HTTP request as the course server's handlers see it. The target is kept
// raw (as it came off the wire); the decoded path is what the URL mapping
// validated later, so no handler ever works on a path that could leave the
// document root.
class CWebRequest
{
public:
    // Request flags.
    static constexpr uint32_t FLAG_KEEP_ALIVE = 0x1;
    static constexpr uint32_t FLAG_HEAD = 0x2;
    static constexpr uint32_t FLAG_ASP = 0x4;
    static constexpr uint32_t FLAG_MEDIA = 0x80000;

    // Builds the record from the request line and the headers (names in any
    // case). The path is the raw target without its query, not yet decoded.
    static CWebRequest Make(std::string_view method, std::string_view version, std::string_view rawTarget,
                            const std::map<std::string, std::string>& headers);

    // The header value, "" when absent; name in lower case.
    std::string Header(std::string_view lowerName) const;
    bool HasHeader(std::string_view lowerName) const;
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }

    // The lower-cased extension of the last path segment, with its dot;
    // ".htm" when that segment has none.
    static std::string ExtensionOf(std::string_view path);
    static bool IsMediaExtension(std::string_view lowerExtension);

    std::string m_method;
    std::string m_version;
    std::string m_rawTarget;
    std::string m_rawPath; // raw target less query and absolute-form prefix
    // The authority ("host:port") of an absolute-form target.
    std::optional<std::string> m_targetAuthority;
    std::string m_query;
    std::string m_extension;
    std::map<std::string, std::string> m_headers; // lower-case names
    uint32_t m_flags = 0;

    // The first range of a "Range: bytes=..." header. A suffix range
    // ("bytes=-500") has only the end given, meaning "the last 500 bytes".
    int64_t m_rangeStart = -1;
    bool m_rangeStartGiven = false;
    int64_t m_rangeEnd = -1;
    bool m_rangeEndGiven = false;
    bool m_rangeMalformed = false; // a Range header was present but unusable
};
