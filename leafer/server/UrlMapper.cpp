#include "leafer/server/UrlMapper.h"

#include "framework/system/TextCodec.h"
#include "framework/system/TextEscape.h"

#include <glog/logging.h>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// realpath(3) into a string; errno tells why on failure.
std::optional<std::string> RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

std::vector<std::string> SplitSegments(std::string_view path)
{
    std::vector<std::string> segments;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > begin)
            segments.emplace_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return segments;
}

bool HasNonAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// Course folders unpacked from Windows archives keep GBK file names, while
// browsers send UTF-8. The validated relative path is converted segment by
// segment; "/" is never looked for inside converted bytes (GBK trail bytes
// include 0x5C).
std::optional<std::string> Utf8ToAnsiPath(const std::string& relativePath)
{
    if (!HasNonAscii(relativePath))
        return std::nullopt;
    std::string ansi = CTextCodec::Utf8ToAnsi(relativePath);
    bool invalid = false;
    if (CTextCodec::AnsiToUtf8(ansi, &invalid) != relativePath || invalid) {
        VLOG(1) << "error:" << EILSEQ << " (request path is not UTF-8, no code-page fallback)";
        return std::nullopt;
    }
    std::string converted;
    for (const std::string& segment : SplitSegments(relativePath)) {
        if (!converted.empty())
            converted += '/';
        converted += CTextCodec::Utf8ToAnsi(segment);
    }
    return converted;
}

constexpr int FILE_OPEN_FLAGS = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// The slow check: the real path of the candidate must lie under the real
// root. The file is then opened by that real path.
CUrlMapper::CMapping ResolveByRealPath(const std::string& realRoot, const std::string& relativePath, int& error)
{
    CUrlMapper::CMapping mapping;
    mapping.m_relativePath = relativePath;
    std::string candidate = relativePath.empty() ? realRoot : realRoot + "/" + relativePath;
    std::optional<std::string> real = RealPath(candidate);
    if (!real) {
        error = errno;
        mapping.m_status = CUrlMapper::EStatus::NOT_FOUND;
        return mapping;
    }
    error = 0;
    if (!CUrlMapper::IsUnder(*real, realRoot)) {
        LOG(WARNING) << "Refused a path that leads outside the document root through a symbolic link";
        mapping.m_status = CUrlMapper::EStatus::INVALID;
        return mapping;
    }
    mapping.m_file = CFileDescriptor(open(real->c_str(), FILE_OPEN_FLAGS));
    if (!mapping.m_file.IsValid()) {
        error = errno;
        mapping.m_status = CUrlMapper::EStatus::NOT_FOUND;
        return mapping;
    }
    mapping.m_status = CUrlMapper::EStatus::FOUND;
    mapping.m_localPath = *real;
    return mapping;
}

// openat2 with the walk confined to the root; -1 and errno on failure.
int OpenBeneath(int rootFolder, const std::string& relativePath)
{
    open_how how{};
    how.flags = FILE_OPEN_FLAGS;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const char* path = relativePath.empty() ? "." : relativePath.c_str();
    long fd = 0;
    do
        fd = syscall(SYS_openat2, rootFolder, path, &how, sizeof(how));
    while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
}

// Errors of openat2 after which the realpath check decides instead: the
// kernel lacks the call or refuses it (ENOSYS, EPERM from a filter, EINVAL
// or E2BIG from an older layout), a link is absolute or leaves the root
// (EXDEV: the realpath check accepts only the absolute ones that stay
// inside), or a rename raced the walk (EAGAIN).
bool NeedsRealPathCheck(int error)
{
    return error == ENOSYS || error == EPERM || error == EINVAL || error == E2BIG || error == EXDEV || error == EAGAIN;
}

CUrlMapper::CMapping Resolve(const std::string& realRoot, int rootFolder, const std::string& relativePath, int& error)
{
    if (rootFolder < 0)
        return ResolveByRealPath(realRoot, relativePath, error);
    int fd = OpenBeneath(rootFolder, relativePath);
    if (fd < 0 && NeedsRealPathCheck(errno))
        return ResolveByRealPath(realRoot, relativePath, error);
    CUrlMapper::CMapping mapping;
    mapping.m_relativePath = relativePath;
    if (fd < 0) {
        error = errno;
        mapping.m_status = CUrlMapper::EStatus::NOT_FOUND;
        return mapping;
    }
    error = 0;
    mapping.m_status = CUrlMapper::EStatus::FOUND;
    mapping.m_file = CFileDescriptor(fd);
    mapping.m_localPath = relativePath.empty() ? realRoot : (realRoot == "/" ? "" : realRoot) + "/" + relativePath;
    return mapping;
}

} // namespace

std::optional<std::string> CUrlMapper::PercentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = CTextEscape::HexDigitValue(text[i + 1]);
        int low = CTextEscape::HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::optional<std::string> CUrlMapper::NormalisePath(std::string_view rawPath)
{
    std::optional<std::string> decoded = PercentDecode(rawPath);
    if (!decoded || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    for (char& c : *decoded) {
        if (c == '\\')
            c = '/';
    }
    std::vector<std::string> segments = SplitSegments(*decoded);
    if (static_cast<int>(segments.size()) > MAX_SEGMENTS)
        return std::nullopt;
    std::vector<std::string> kept;
    for (std::string& segment : segments) {
        if (segment == ".")
            continue;
        if (segment == "..") {
            if (kept.empty())
                return std::nullopt; // would climb above the root
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(segment));
    }
    std::string normalised;
    for (const std::string& segment : kept) {
        if (!normalised.empty())
            normalised += '/';
        normalised += segment;
    }
    return normalised;
}

std::string CUrlMapper::RealRoot(const std::string& root)
{
    return RealPath(root).value_or(root);
}

CFileDescriptor CUrlMapper::OpenRootFolder(const std::string& realRoot)
{
    return CFileDescriptor(open(realRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

CUrlMapper::CMapping CUrlMapper::Map(const std::string& realRoot, std::string_view rawPath, int rootFolder)
{
    CMapping mapping;
    std::optional<std::string> relative = NormalisePath(rawPath);
    if (!relative)
        return mapping;
    int error = 0;
    mapping = Resolve(realRoot, rootFolder, *relative, error);
    if (mapping.m_status != EStatus::NOT_FOUND || (error != ENOENT && error != ENOTDIR))
        return mapping;
    std::optional<std::string> ansi = Utf8ToAnsiPath(*relative);
    if (!ansi)
        return mapping;
    CMapping fallback = Resolve(realRoot, rootFolder, *ansi, error);
    if (fallback.m_status == EStatus::NOT_FOUND)
        return mapping;
    fallback.m_relativePath = *relative; // the URL form, for redirects
    return fallback;
}

std::string CUrlMapper::PercentEncodePath(std::string_view path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : path) {
        unsigned char byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            encoded += c;
            continue;
        }
        encoded += '%';
        encoded += HEX[byte >> 4];
        encoded += HEX[byte & 0x0F];
    }
    return encoded;
}

bool CUrlMapper::IsUnder(std::string_view path, std::string_view base)
{
    if (base == "/")
        return !path.empty() && path.front() == '/';
    if (path.substr(0, base.size()) != base)
        return false;
    return path.size() == base.size() || path[base.size()] == '/';
}
