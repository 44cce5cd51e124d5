#pragma once

#include <string>

// The addresses the share dialog opens: the share pages of QQ and Weibo with
// a prepared message, and the check of a publish address before it is
// opened. Every value inside a query is percent-encoded as UTF-8 (a blank as
// "%20"), so a course name holding "&", "#" or "%" arrives whole.
class CSharePages
{
public:
    // The message of both pages, with the course name and the address in it.
    static std::string ShareTitle(const std::string& courseName, const std::string& publishUrl);
    // pageUrl + "?url=…&showcount=0&desc=&summary=&title=…&site=jiathis&pics=";
    // empty when pageUrl is empty.
    static std::string QqShareUrl(const std::string& pageUrl, const std::string& courseName,
                                  const std::string& publishUrl);
    // pageUrl + "?title=…"; empty when pageUrl is empty.
    static std::string WeiboShareUrl(const std::string& pageUrl, const std::string& courseName,
                                     const std::string& publishUrl);
    // Whether an address may be handed to the browser: "http://" or
    // "https://" (in any case) followed by a host.
    static bool IsWebAddress(const std::string& address);
};
