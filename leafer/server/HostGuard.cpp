#include "leafer/server/HostGuard.h"

#include "leafer/server/WebReply.h"
#include "leafer/server/WebRequest.h"
#include "leafer/server/WebServer.h"

#include "framework/system/AsciiText.h"

#include <algorithm>
#include <string>

bool CHostGuard::IsAllowedHost(std::string_view host)
{
    size_t colon = host.find(':');
    const std::string name = CAsciiText::ToLower(host.substr(0, colon));
    if (name != "127.0.0.1" && name != "localhost")
        return false;
    if (colon == std::string_view::npos)
        return true;
    std::string_view port = host.substr(colon + 1);
    return !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CHostGuard::Handle(const CWebRequest& request, CWebReply& reply)
{
    const bool hostAllowed = !request.HasHeader("host") || IsAllowedHost(request.Header("host"));
    const bool targetAllowed = !request.m_targetAuthority || IsAllowedHost(*request.m_targetAuthority);
    if (hostAllowed && targetAllowed)
        return false;
    CWebServer::Error(reply, 403, "Access to this server is only allowed through 127.0.0.1 or localhost.");
    return true;
}
