#include "leafer/server/WebRequest.h"

#include "leafer/server/ByteRange.h"

#include "framework/system/AsciiText.h"

#include <optional>

namespace {

// "http://host:port/path" (absolute form, allowed by HTTP/1.1) becomes
// "/path"; its authority ("host:port") goes to authority, for the Host check.
std::string_view StripAbsoluteForm(std::string_view target, std::optional<std::string>& authority)
{
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!CAsciiText::StartsWithNoCase(target, scheme))
            continue;
        std::string_view rest = target.substr(scheme.size());
        size_t slash = rest.find('/');
        authority = std::string(rest.substr(0, slash));
        return slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    }
    return target;
}

bool ContainsToken(std::string_view headerValue, std::string_view lowerToken)
{
    return CAsciiText::ToLower(headerValue).find(lowerToken) != std::string::npos;
}

} // namespace

CWebRequest CWebRequest::Make(std::string_view method, std::string_view version, std::string_view rawTarget,
                              const std::map<std::string, std::string>& headers)
{
    CWebRequest request;
    request.m_method = std::string(method);
    request.m_version = std::string(version);
    request.m_rawTarget = std::string(rawTarget);
    for (const auto& [name, value] : headers)
        request.m_headers[CAsciiText::ToLower(name)] = value;

    std::string_view target = StripAbsoluteForm(rawTarget, request.m_targetAuthority);
    size_t fragment = target.find('#');
    if (fragment != std::string_view::npos)
        target = target.substr(0, fragment);
    size_t question = target.find('?');
    request.m_rawPath = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        request.m_query = std::string(target.substr(question + 1));

    request.m_extension = ExtensionOf(request.m_rawPath);
    if (method == "HEAD")
        request.m_flags |= FLAG_HEAD;
    if (request.m_extension == ".asp")
        request.m_flags |= FLAG_ASP;
    if (IsMediaExtension(request.m_extension))
        request.m_flags |= FLAG_MEDIA;

    std::string connection = request.Header("connection");
    bool http11 = version == "HTTP/1.1";
    if (ContainsToken(connection, "keep-alive") || (http11 && !ContainsToken(connection, "close")))
        request.m_flags |= FLAG_KEEP_ALIVE;

    if (request.HasHeader("range"))
        CByteRange::ParseHeader(request.Header("range"), request);
    return request;
}

std::string CWebRequest::Header(std::string_view lowerName) const
{
    auto it = m_headers.find(std::string(lowerName));
    return it == m_headers.end() ? std::string() : it->second;
}

bool CWebRequest::HasHeader(std::string_view lowerName) const
{
    return m_headers.count(std::string(lowerName)) != 0;
}

std::string CWebRequest::ExtensionOf(std::string_view path)
{
    // Only the last segment counts, so "/dir.v1/file" has no extension.
    size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return ".htm";
    return CAsciiText::ToLower(last.substr(dot));
}

bool CWebRequest::IsMediaExtension(std::string_view lowerExtension)
{
    return lowerExtension == ".wmv" || lowerExtension == ".rm" || lowerExtension == ".rmvb";
}
