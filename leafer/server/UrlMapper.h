#pragma once

#include <optional>
#include <string>
#include <string_view>

// Maps a request path onto a file under the document root. The mapping never
// leaves the root: percent-escapes are decoded here (a decoded NUL is
// refused), "\" counts as "/", "." and ".." are resolved against the root and
// may not climb above it, and the real path of the result (symbolic links
// resolved) must lie under the real path of the root.
class CUrlMapper
{
public:
    static constexpr int MAX_SEGMENTS = 64;

    enum class EStatus
    {
        FOUND,     // m_localPath names an existing file or folder under the root
        NOT_FOUND, // the path is valid but nothing exists there
        INVALID,   // the path cannot be mapped (bad escape, NUL, above the root, too deep, link escape)
    };

    struct CMapping
    {
        EStatus m_status = EStatus::INVALID;
        std::string m_relativePath; // normalised, "/"-separated, no leading "/" ("" for the root)
        std::string m_localPath;    // the real path, when found
    };

    // rawPath is the request path as received (percent-escapes intact);
    // realRoot the document root as RealRoot gives it.
    static CMapping Map(const std::string& realRoot, std::string_view rawPath);

    // The root with its symbolic links resolved (the text itself when it
    // cannot be resolved, which then matches nothing).
    static std::string RealRoot(const std::string& root);

    // The decoded, normalised path relative to the root, or nothing when the
    // path is invalid.
    static std::optional<std::string> NormalisePath(std::string_view rawPath);

    // Percent-decodes text; nothing when an escape is malformed.
    static std::optional<std::string> PercentDecode(std::string_view text);

    // Percent-encodes a "/"-separated path for a Location header: unreserved
    // characters and "/" stay, every other byte becomes %XX.
    static std::string PercentEncodePath(std::string_view path);

    // True when path equals base or lies below it (both real paths).
    static bool IsUnder(std::string_view path, std::string_view base);
};
