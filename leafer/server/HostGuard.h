#pragma once

#include <string_view>

class CWebReply;
class CWebRequest;

// Serves only requests addressed to this computer's loopback name. A page of
// another site that resolves its own host name to 127.0.0.1 (DNS rebinding)
// sends its own name as Host and is refused, so it cannot read the course.
class CHostGuard
{
public:
    // "127.0.0.1" or "localhost", each optionally with ":<port>".
    static bool IsAllowedHost(std::string_view host);

    // First handler of the chain: answers 403 when the Host header or the
    // host of an absolute-form target names another host, and lets every
    // other request through. A request without Host (HTTP/1.0) passes.
    static bool Handle(const CWebRequest& request, CWebReply& reply);
};
