#pragma once

#include "leafer/server/CourseSite.h"
#include "leafer/server/WebServer.h"

#include <memory>
#include <mutex>
#include <string>

class CWebReply;
class CWebRequest;

// The viewer's course server: serves one course folder on 127.0.0.1 with the
// home-page redirect, the Host check and the file handler.
class CCourseServer
{
public:
    static constexpr int DEFAULT_PORT = 8108;
    static constexpr int PORT_RETRIES = 5;

    explicit CCourseServer(CWebServer::COptions options = {});
    CCourseServer(const CCourseServer&) = delete;
    CCourseServer& operator=(const CCourseServer&) = delete;

    // Serves root with defaultPage (relative to root, "/" or "\" separated).
    // The first call opens the first free port of port .. port + 5; a later
    // call switches the running server to the new root and page. Returns 0
    // when the server listens, -1 when no port could be opened.
    int StartCourseServer(const std::string& root, const std::string& defaultPage, int port);

    // The listening port, or -1.
    int GetServerPort() const { return m_server.Port(); }

    // Stops serving and frees the port.
    void Stop() { m_server.Stop(); }

    std::shared_ptr<const CCourseSite> Site() const;

private:
    bool HomePageRedirect(const CWebRequest& request, CWebReply& reply) const;
    bool ServeFile(const CWebRequest& request, CWebReply& reply) const;

    mutable std::mutex m_siteLock; // guards m_site
    std::shared_ptr<const CCourseSite> m_site;
    CWebServer m_server;
};
