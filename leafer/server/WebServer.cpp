#include "leafer/server/WebServer.h"

#include "leafer/server/HostGuard.h"
#include "leafer/server/UrlMapper.h"
#include "leafer/server/WebReply.h"
#include "leafer/server/WebRequest.h"

#include "framework/system/TextEscape.h"

#include <glog/logging.h>
#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Per-connection request state: the raw request target, which the daemon
// hands over before it decodes the URL (its decoded form loses "%00" and
// does not resolve dot segments, so the layer decodes the raw one itself).
struct CRequestContext
{
    std::string m_rawTarget;
    bool m_headersSeen = false;
};

void* OnUriLog(void*, const char* uri, MHD_Connection*)
{
    auto* context = new CRequestContext;
    context->m_rawTarget = uri != nullptr ? uri : "";
    return context;
}

void OnRequestCompleted(void*, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
{
    delete static_cast<CRequestContext*>(*requestContext);
    *requestContext = nullptr;
}

void OnDaemonLog(void*, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    LOG(INFO) << "HTTP: " << text;
}

MHD_Result CollectHeader(void* target, MHD_ValueKind, const char* name, const char* value)
{
    if (name != nullptr)
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value != nullptr ? value : "";
    return MHD_YES;
}

std::string HtmlEscape(std::string_view text)
{
    return CTextEscape::Markup(text);
}

const char* StatusTitle(int status)
{
    const char* title = MHD_get_reason_phrase_for(static_cast<unsigned int>(status));
    return title != nullptr && *title != '\0' ? title : "Error";
}

MHD_Response* MakeDaemonResponse(CWebReply& reply, const CWebRequest& request)
{
    MHD_Response* response = nullptr;
    if (reply.m_file.IsValid()) {
        response = MHD_create_response_from_fd_at_offset64(static_cast<uint64_t>(reply.m_fileCount), reply.m_file.Get(),
                                                           static_cast<uint64_t>(reply.m_fileOffset));
        if (response != nullptr)
            reply.m_file.Release(); // the response closes it
    } else {
        response = MHD_create_response_from_buffer(reply.m_body.size(), reply.m_body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (response == nullptr)
        return nullptr;
    for (const auto& [name, value] : reply.m_headers) {
        if (MHD_add_response_header(response, name.c_str(), value.c_str()) != MHD_YES)
            LOG(WARNING) << "HTTP: header " << name << " was not accepted";
    }
    // HTTP/1.0 clients get the HTTP/1.0 answers the course server always
    // gave (keep-alive only when asked for); HTTP/1.1 clients, every browser
    // today, get persistent HTTP/1.1 connections.
    if (request.m_version == MHD_HTTP_VERSION_1_0)
        MHD_set_response_options(response, MHD_RF_HTTP_1_0_SERVER, MHD_RO_END);
    return response;
}

MHD_Result QueueReply(MHD_Connection* connection, CWebReply& reply, const CWebRequest& request)
{
    MHD_Response* response = MakeDaemonResponse(reply, request);
    if (response == nullptr) {
        LOG(ERROR) << "HTTP: cannot build a reply (out of memory)";
        return MHD_NO;
    }
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(reply.m_status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result OnAccess(void* server, MHD_Connection* connection, const char* url, const char* method, const char* version,
                    const char*, size_t* uploadSize, void** requestContext)
{
    auto* context = static_cast<CRequestContext*>(*requestContext);
    std::string_view methodText = method != nullptr ? method : "";
    bool served = methodText == "GET" || methodText == "HEAD";
    if (served && context != nullptr && !context->m_headersSeen) {
        // The first call comes with the headers only. Answering then would
        // make the daemon close the connection (it cannot know whether a
        // body follows), so the reply waits for the call after the request
        // body, which is skipped: nothing the course server offers takes one.
        context->m_headersSeen = true;
        return MHD_YES;
    }
    if (served && *uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }

    std::map<std::string, std::string> headers;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &headers);
    CWebRequest request =
        CWebRequest::Make(methodText, version != nullptr ? version : "",
                          context != nullptr ? context->m_rawTarget : (url != nullptr ? url : ""), headers);
    CWebReply reply;
    if (served) {
        static_cast<const CWebServer*>(server)->Dispatch(request, reply);
    } else {
        // Refused at once, before any body is read; the daemon then closes
        // the connection.
        CWebServer::Error(reply, 405, "Only GET and HEAD are served.");
        reply.AddHeader("Allow", "GET, HEAD");
    }
    return QueueReply(connection, reply, request);
}

} // namespace

CWebServer::CWebServer(COptions options) : m_options(options) {}

CWebServer::~CWebServer()
{
    Stop();
}

void CWebServer::AddHandler(std::string prefix, Handler handler, EPosition position)
{
    CHandlerEntry entry{std::move(prefix), std::move(handler), position};
    // Keep the chain ordered by position, in order of addition inside one.
    auto after = std::upper_bound(m_handlers.begin(), m_handlers.end(), position,
                                  [](EPosition p, const CHandlerEntry& e) { return p < e.m_position; });
    m_handlers.insert(after, std::move(entry));
}

void CWebServer::Dispatch(const CWebRequest& request, CWebReply& reply) const
{
    for (const CHandlerEntry& entry : m_handlers) {
        if (request.m_rawPath.compare(0, entry.m_prefix.size(), entry.m_prefix) != 0)
            continue;
        if (entry.m_handler(request, reply))
            return;
    }
    Error(reply, 404, "Cannot open URL");
}

int CWebServer::OpenListeningSocket(int port, int backlog)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int CWebServer::Open(int firstPort, int retries)
{
    Stop();
    for (int port = firstPort; port <= firstPort + retries; ++port) {
        int fd = OpenListeningSocket(port, m_options.m_listenBacklog);
        if (fd < 0)
            continue;
        // Turbo: reads, writes and accepts are tried before polling (the
        // sockets are non-blocking), which saves a system call per step.
        unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_USE_ERROR_LOG;
        std::vector<MHD_OptionItem> options = {
            {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&OnDaemonLog), nullptr},
            {MHD_OPTION_LISTEN_SOCKET, fd, nullptr},
            {MHD_OPTION_CONNECTION_LIMIT, m_options.m_connectionLimit, nullptr},
            {MHD_OPTION_CONNECTION_TIMEOUT, m_options.m_connectionTimeoutSeconds, nullptr},
            {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&OnUriLog), nullptr},
            {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&OnRequestCompleted), nullptr},
        };
        if (m_options.m_threads > 1)
            options.push_back({MHD_OPTION_THREAD_POOL_SIZE, m_options.m_threads, nullptr});
        options.push_back({MHD_OPTION_END, 0, nullptr});
        // The daemon owns fd from here on and closes it when it stops.
        m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &OnAccess, this, MHD_OPTION_ARRAY, options.data(),
                                    MHD_OPTION_END);
        if (m_daemon == nullptr) {
            close(fd);
            LOG(ERROR) << "HTTP: cannot start the server on port " << port;
            return -1;
        }
        m_port = port;
        return port;
    }
    LOG(ERROR) << "Couldn't open a socket on ports " << firstPort << " - " << firstPort + retries;
    return -1;
}

void CWebServer::Stop()
{
    if (m_daemon == nullptr)
        return;
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_port = -1;
}

void CWebServer::Redirect(const CWebRequest& request, CWebReply& reply, std::string_view target) const
{
    std::string host = request.Header("host");
    if (!CHostGuard::IsAllowedHost(host))
        host = "127.0.0.1:" + std::to_string(Port());
    while (!target.empty() && target.front() == '/')
        target.remove_prefix(1);
    std::string location = "http://" + host + "/" + CUrlMapper::PercentEncodePath(target);
    reply.m_status = 302;
    reply.AddHeader("Location", location);
    reply.AddHeader("Server", SERVER_NAME);
    reply.AddHeader("Content-Type", "text/html");
    reply.SetTextBody("<html><head></head><body>\r\nThis document has moved to a new <a href=\"" +
                      HtmlEscape(location) +
                      "\">location</a>.\r\nPlease update your documents to reflect the new "
                      "location.\r\n</body></html>\r\n");
}

void CWebServer::Error(CWebReply& reply, int status, std::string_view text)
{
    std::string title = HtmlEscape(StatusTitle(status));
    reply.m_status = status;
    reply.m_headers.clear();
    reply.m_file.Reset();
    reply.AddHeader("Server", SERVER_NAME);
    reply.AddHeader("Content-Type", "text/html");
    reply.AddHeader("Pragma", "no-cache");
    reply.AddHeader("Cache-Control", "no-cache");
    reply.SetTextBody("<html><head><title>Document Error: " + title + "</title></head>\r\n<body><h2>Access Error: " +
                      title + "</h2>\r\n<p>" + HtmlEscape(text) + "</p></body></html>\r\n");
}
