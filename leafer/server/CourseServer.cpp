#include "leafer/server/CourseServer.h"

#include "leafer/server/FileHandler.h"
#include "leafer/server/HostGuard.h"
#include "leafer/server/UrlMapper.h"
#include "leafer/server/WebReply.h"
#include "leafer/server/WebRequest.h"

#include <glog/logging.h>

#include <algorithm>

CCourseServer::CCourseServer(CWebServer::COptions options) : m_site(std::make_shared<CCourseSite>()), m_server(options)
{
    m_server.AddHandler("", &CHostGuard::Handle, CWebServer::EPosition::FIRST);
    m_server.AddHandler(
        "/", [this](const CWebRequest& request, CWebReply& reply) { return HomePageRedirect(request, reply); },
        CWebServer::EPosition::NORMAL);
    m_server.AddHandler(
        "", [this](const CWebRequest& request, CWebReply& reply) { return ServeFile(request, reply); },
        CWebServer::EPosition::LAST);
}

int CCourseServer::StartCourseServer(const std::string& root, const std::string& defaultPage, int port)
{
    auto site = std::make_shared<CCourseSite>();
    site->m_root = CUrlMapper::RealRoot(root);
    site->m_rootFolder = std::make_shared<const CFileDescriptor>(CUrlMapper::OpenRootFolder(site->m_root));
    site->m_defaultPage = defaultPage;
    std::replace(site->m_defaultPage.begin(), site->m_defaultPage.end(), '\\', '/');
    {
        std::lock_guard<std::mutex> lock(m_siteLock);
        m_site = std::move(site);
    }
    if (m_server.Port() > 0)
        return 0;
    int opened = m_server.Open(port, PORT_RETRIES);
    if (opened < 0)
        return -1;
    LOG(INFO) << "Serving " << root << " on http://127.0.0.1:" << opened << "/";
    return 0;
}

std::shared_ptr<const CCourseSite> CCourseServer::Site() const
{
    std::lock_guard<std::mutex> lock(m_siteLock);
    return m_site;
}

bool CCourseServer::HomePageRedirect(const CWebRequest& request, CWebReply& reply) const
{
    if (!request.m_rawPath.empty() && request.m_rawPath != "/")
        return false;
    m_server.Redirect(request, reply, Site()->m_defaultPage);
    return true;
}

bool CCourseServer::ServeFile(const CWebRequest& request, CWebReply& reply) const
{
    std::shared_ptr<const CCourseSite> site = Site();
    return CFileHandler::DefaultFileHandler(request, reply, *site, m_server);
}
