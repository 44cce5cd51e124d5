#pragma once

#include "leafer/server/FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

// Maps a request path onto a file under the document root. The mapping never
// leaves the root: percent-escapes are decoded here (a decoded NUL is
// refused), "\" counts as "/", "." and ".." are resolved against the root and
// may not climb above it, and the result, symbolic links followed, must lie
// under the root.
//
// Given the root folder opened once (OpenRootFolder), the file is opened
// relative to it with openat2(2) and RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS:
// the kernel refuses any link or ".." that leads out of the root while it
// walks the path, so one system call both checks and opens. Where the kernel
// cannot do that (no openat2, an absolute link, a rename racing the walk)
// the mapping falls back to comparing realpath(3) with the real root.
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
        std::string m_localPath;    // an absolute path under the root, when found
        // The file opened read-only, non-blocking (a FIFO never stalls the
        // server) and close-on-exec, when found; it is the one the checks
        // passed, so the caller never opens the path again.
        CFileDescriptor m_file;
    };

    // rawPath is the request path as received (percent-escapes intact);
    // realRoot the document root as RealRoot gives it; rootFolder the root
    // as OpenRootFolder gives it (-1: realpath checks only).
    static CMapping Map(const std::string& realRoot, std::string_view rawPath, int rootFolder = -1);

    // The root folder opened for lookups relative to it (O_PATH, invalid
    // when it cannot be opened: Map then checks with realpath alone).
    static CFileDescriptor OpenRootFolder(const std::string& realRoot);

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
