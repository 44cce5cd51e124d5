#pragma once

#include <cstdint>
#include <string>

class CWebReply;
class CWebRequest;
class CWebServer;
struct CCourseSite;

// The last handler of the chain: answers a request with a file under the
// document root, a partial file for a Range request, a media redirect
// document, a rewritten media.xml, or a redirect to a folder's index page.
class CFileHandler
{
public:
    // media.xml files are read whole to be rewritten; larger ones are refused.
    static constexpr int64_t MAX_MEDIA_XML_BYTES = 16 * 1024 * 1024;

    static bool DefaultFileHandler(const CWebRequest& request, CWebReply& reply, const CCourseSite& site,
                                   const CWebServer& server);
};
